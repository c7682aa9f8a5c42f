/*
 * Takes pixel memory of every size from the ordinary C++ heap.
 */
#include "runtime/pixel_memory.h"

namespace traktory {

void* take_pixel_memory(std::size_t bytes) {
    return ::operator new(bytes);
}

void give_back_pixel_memory(void* memory, std::size_t /*bytes*/) noexcept {
    ::operator delete(memory);
}

}  // namespace traktory
