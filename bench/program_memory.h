#pragma once

// A global variable of a running program, read from outside as a debugger reads it: through
// the symbol table of its executable and the process's memory, with nothing asked of the
// program.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace bench {

// The 32-bit global of that name in the process, or nothing when the executable has no
// symbol table (stripped) or the memory cannot be read.
std::optional<std::uint32_t> read_global_u32(pid_t pid, const std::string& name);

}  // namespace bench
