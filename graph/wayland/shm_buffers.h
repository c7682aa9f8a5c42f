#pragma once

// The window's pixels in shared memory, in buffers the compositor reads while it shows them.
// A buffer the compositor holds is never written: the picture goes into one it has given
// back, or into a new one, up to a few; each remembers which areas changed since it was last
// brought up to date, so that it is brought up to date from the canvas before it is shown.

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "graph/surface.h"

namespace traktory {

// An area of the buffer, in its own pixels.
struct BufferArea {
    int x, y, width, height;
};

// The smallest area that holds all the areas (at least one).
BufferArea bounding(const std::vector<BufferArea>& areas);

class ShmBuffer {
  public:
    // Fails (valid() false) where the system gives no shared memory.
    ShmBuffer(wl_shm* shm, int width, int height);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    bool valid() const { return buffer_ != nullptr; }
    bool held() const { return held_; }
    wl_buffer* buffer() const { return buffer_; }
    // Attached to the surface: held until the compositor gives it back.
    void hand_over() { held_ = true; }

    std::uint32_t* row(int y) { return pixels_ + static_cast<std::size_t>(y) * width_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The areas that changed in the picture since the buffer last showed it.
    std::vector<BufferArea>& stale() { return stale_; }

  private:
    static void released(void* data, wl_buffer*);

    int width_, height_;
    std::size_t bytes_ = 0;
    std::uint32_t* pixels_ = nullptr;
    wl_buffer* buffer_ = nullptr;
    bool held_ = false;
    std::vector<BufferArea> stale_;
};

class ShmBuffers {
  public:
    ShmBuffers(wl_shm* shm, int width, int height) : shm_(shm), width_(width), height_(height) {}

    // A buffer the compositor does not hold, made where none is free and there is room for
    // one more; null where every buffer is held (or no memory is to be had).
    ShmBuffer* free_buffer();
    // A change to every buffer's picture.
    void changed(BufferArea area);
    // Whether no buffer can be written now.
    bool all_held() const;

    // Three cover one shown, one the compositor has not given back yet after showing the
    // next, and one being written; the fourth is for a compositor that is slow to give back.
    static constexpr std::size_t kMostBuffers = 4;

  private:
    wl_shm* shm_;
    int width_, height_;
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

}  // namespace traktory
