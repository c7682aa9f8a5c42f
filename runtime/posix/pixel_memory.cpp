#include "runtime/pixel_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace traktory {
namespace {

// Linux's large page, and the least surface worth one: a window of 1366 x 768 takes one
// page of 2 MiB where it would take 257 of 4 KiB.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kLargeSurface = std::size_t{1} << 20;

std::size_t in_large_pages(std::size_t bytes) {
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

}  // namespace

// Mapped one large page longer than asked and cut to the boundary of one, which the kernel
// needs to put a large page there; it gives small pages where it has no large one free, or
// takes no advice.
void* take_pixel_memory(std::size_t bytes) {
    if (bytes < kLargeSurface) return ::operator new(bytes);
    const std::size_t length = in_large_pages(bytes);
    void* mapped = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto* const start = static_cast<char*>(mapped);
    const auto at = reinterpret_cast<std::uintptr_t>(start);
    auto* const aligned = start + ((kLargePage - at % kLargePage) % kLargePage);
    if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
    auto* const end = start + length + kLargePage;
    if (end > aligned + length)
        munmap(aligned + length, static_cast<std::size_t>(end - (aligned + length)));
#ifdef MADV_HUGEPAGE
    madvise(aligned, length, MADV_HUGEPAGE);
#endif
    return aligned;
}

void give_back_pixel_memory(void* memory, std::size_t bytes) noexcept {
    if (bytes < kLargeSurface) return ::operator delete(memory);
    munmap(memory, in_large_pages(bytes));
}

}  // namespace traktory
