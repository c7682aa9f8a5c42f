/*
 * Makes the shared memory buffers and keeps track of which can be written and what each still
 * lacks. hand_over() marks a buffer held, and the compositor's release event clears that, so
 * buffers come free only while events are dispatched.
 */
#include "graph/wayland/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace traktory {
namespace {

// Past this many areas a buffer brings its bounding box up to date instead.
constexpr std::size_t kMostStaleAreas = 32;

}  // namespace

// Works on edges, then turns them back into a size: {10, 10, 5, 5} and {0, 12, 4, 8} give {0, 10,
// 15, 10}. The list must not be empty.
BufferArea bounding(const std::vector<BufferArea>& areas) {
    int left = areas[0].x, top = areas[0].y;
    int right = left + areas[0].width, bottom = top + areas[0].height;
    for (const BufferArea& a : areas) {
        left = std::min(left, a.x);
        top = std::min(top, a.y);
        right = std::max(right, a.x + a.width);
        bottom = std::max(bottom, a.y + a.height);
    }
    return {left, top, right - left, bottom - top};
}

// Each early return leaves buffer_ null, which is what valid() reports.
ShmBuffer::ShmBuffer(wl_shm* shm, int width, int height) : width_(width), height_(height) {
    bytes_ = static_cast<std::size_t>(width) * height * 4;
    const int fd = memfd_create("traktory-window", MFD_CLOEXEC);
    if (fd < 0) return;
    if (ftruncate(fd, static_cast<off_t>(bytes_)) != 0) {
        close(fd);
        return;
    }
    void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return;
    }
    pixels_ = static_cast<std::uint32_t*>(memory);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes_));
    // The stride of width * 4 bytes has no padding, as row() assumes.
    buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the memory the pool shared; the pool and the descriptor can go.
    wl_shm_pool_destroy(pool);
    close(fd);
    static const wl_buffer_listener kListener = {released};
    wl_buffer_add_listener(buffer_, &kListener, this);
    // A new buffer shows nothing yet: all of it is brought up to date first.
    stale_.push_back({0, 0, width, height});
}

ShmBuffer::~ShmBuffer() {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (pixels_) munmap(pixels_, bytes_);
}

void ShmBuffer::released(void* data, wl_buffer*) {
    static_cast<ShmBuffer*>(data)->held_ = false;
}

// A buffer that could not be made is not kept, so a later call tries again.
ShmBuffer* ShmBuffers::free_buffer() {
    for (auto& b : buffers_)
        if (!b->held()) return b.get();
    if (buffers_.size() == kMostBuffers) return nullptr;
    auto made = std::make_unique<ShmBuffer>(shm_, width_, height_);
    if (!made->valid()) return nullptr;
    return buffers_.emplace_back(std::move(made)).get();
}

// Held buffers are told too, as they miss the change once they come back. The 33rd area folds the
// list into one box.
void ShmBuffers::changed(BufferArea area) {
    for (auto& b : buffers_) {
        auto& stale = b->stale();
        stale.push_back(area);
        if (stale.size() > kMostStaleAreas) stale.assign(1, bounding(stale));
    }
}

// Below four buffers the answer is false even if each is held, since free_buffer() may still add
// one.
bool ShmBuffers::all_held() const {
    return buffers_.size() == kMostBuffers &&
           std::all_of(buffers_.begin(), buffers_.end(), [](auto& b) { return b->held(); });
}

}  // namespace traktory
