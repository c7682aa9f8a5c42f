#pragma once

// Memory for a surface's pixels. A window's surface is large and drawn on whole at once, so
// where the system hands memory out in large pages, a large surface takes them: one fault for
// each 2 MiB instead of one for each 4 KiB the first time it is drawn on.

#include <cstddef>
#include <new>

namespace traktory {

// Memory of the size, aligned for any pixel; throws std::bad_alloc when there is none.
void* take_pixel_memory(std::size_t bytes);
// Gives back what take_pixel_memory gave, with the same size.
void give_back_pixel_memory(void* memory, std::size_t bytes) noexcept;

// The allocator of a surface's pixels.
template <typename T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <typename U>
    explicit PixelAllocator(const PixelAllocator<U>& /*other*/) {}
    T* allocate(std::size_t n) { return static_cast<T*>(take_pixel_memory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { give_back_pixel_memory(p, n * sizeof(T)); }
    bool operator==(const PixelAllocator&) const = default;
};

}  // namespace traktory
