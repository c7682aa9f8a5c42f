/*
 * Finds a global's address in the executable's ELF symbol table, shifts it by the distance the
 * loader moved the program, and copies four bytes out of the process. The executable is read whole
 * through /proc, and the shift comes from comparing its first loadable segment with the process's
 * memory map. A missing symbol, mapping or refused read leaves the result empty.
 */
#include "bench/program_memory.h"

#include <elf.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace bench {
namespace {

using Bytes = std::vector<char>;

template <typename T>
bool read_at(const Bytes& file, std::uint64_t offset, T& value) {
    // Subtracting after the first test avoids the overflow that offset + sizeof(T) could have with
    // a huge offset from the file.
    if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
    // Copied because the bytes in the file need not be aligned for T.
    std::memcpy(&value, file.data() + offset, sizeof(T));
    return true;
}

bool name_at(const Bytes& file, std::uint64_t offset, const std::string& name) {
    if (offset >= file.size()) return false;
    const std::size_t room = file.size() - offset;
    // Comparing lengths first makes the match whole: "Rand" does not find "RandSeed". strnlen
    // stops at the end of the file if no terminator comes.
    return strnlen(file.data() + offset, room) == name.size() &&
           std::memcmp(file.data() + offset, name.data(), name.size()) == 0;
}

// The variable's address as the executable gives it, before it is loaded.
std::optional<std::uint64_t> symbol_value(const Bytes& file, const Elf64_Ehdr& header,
                                          const std::string& name) {
    auto section = [&](std::uint64_t index, Elf64_Shdr& out) {
        return read_at(file, header.e_shoff + index * header.e_shentsize, out);
    };
    for (std::uint64_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr symbols, names;
        if (!section(i, symbols) || symbols.sh_type != SHT_SYMTAB) continue;
        // A symbol table's sh_link is the index of the section that holds its names.
        if (!section(symbols.sh_link, names)) return {};
        const std::uint64_t end = symbols.sh_offset + symbols.sh_size;
        for (std::uint64_t at = symbols.sh_offset; at + sizeof(Elf64_Sym) <= end;
             at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            // STT_OBJECT restricts the match to data, so a function of the same name is passed
            // over.
            if (read_at(file, at, symbol) && ELF64_ST_TYPE(symbol.st_info) == STT_OBJECT &&
                name_at(file, names.sh_offset + symbol.st_name, name))
                return symbol.st_value;
        }
    }
    return {};
}

// How far the loader moved a position-independent executable: where its first page lies in
// the process, less where the executable asks for it.
std::optional<std::uint64_t> load_bias(pid_t pid, const Bytes& file, const Elf64_Ehdr& header) {
    // An executable with fixed addresses is loaded where it asks to be, so nothing is added.
    if (header.e_type != ET_DYN) return 0;
    std::uint64_t first_page = 0;
    for (std::uint64_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (read_at(file, header.e_phoff + i * header.e_phentsize, segment) &&
            segment.p_type == PT_LOAD && segment.p_offset == 0) {
            // Mappings begin on page boundaries, so the address is rounded down to be comparable
            // with the start of one.
            first_page = segment.p_vaddr & ~(std::uint64_t{4096} - 1);
            break;
        }
    }
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code failed;
    const auto executable = std::filesystem::read_symlink(proc + "/exe", failed);
    if (failed) return {};
    std::ifstream maps(proc + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode >> path;
        // The executable has several mappings, and offset 0 marks the one with its first page.
        // stoull stops at the dash of the range and so yields its start: 555555554000 less a first
        // page of 0 puts a symbol at 0x4010 at 0x555555558010.
        if (path == executable.string() && std::stoull(offset, nullptr, 16) == 0)
            return std::stoull(range, nullptr, 16) - first_page;
    }
    return {};
}

}  // namespace

std::optional<std::uint32_t> read_global_u32(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/exe", std::ios::binary);
    // An executable that cannot be opened gives no bytes, and the first read_at below then fails.
    const Bytes file((std::istreambuf_iterator<char>(in)), {});
    Elf64_Ehdr header;
    if (!read_at(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64)
        return {};
    const auto value = symbol_value(file, header, name);
    const auto bias = load_bias(pid, file, header);
    if (!value || !bias) return {};
    std::uint32_t result = 0;
    iovec local{&result, sizeof result};
    // This address belongs to the other process; here it is handed to the kernel and not
    // dereferenced.
    iovec remote{reinterpret_cast<void*>(*bias + *value), sizeof result};
    if (process_vm_readv(pid, &local, 1, &remote, 1, 0) != sizeof result) return {};
    return result;
}

}  // namespace bench
