#pragma once

// Sends rectangles of the canvas to an X window: through a ring of shared memory where the
// server offers the MIT-SHM extension on this machine, else inside the requests.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "graph/internal/resample.h"
#include "graph/palette.h"
#include "graph/surface.h"

namespace traktory {

class X11ImageSender {
  public:
    // pixels: the screen pixel of each palette index; scale: the side of the block of screen
    // pixels that shows one surface pixel.
    X11ImageSender(Display* display, Visual* visual, int depth, std::vector<unsigned long> pixels,
                   int scale);
    X11ImageSender(const X11ImageSender&) = delete;
    X11ImageSender& operator=(const X11ImageSender&) = delete;
    ~X11ImageSender();

    // Converts the area of the surface and queues it for the window, at the window's
    // scale; the caller flushes.
    void send(::Window window, GC gc, const Surface& surface, Rect area);
    // The same for a window that shows the surface resampled: the window pixels that show
    // some of the area.
    void send(::Window window, GC gc, const Surface& surface, const Resample& resample, Rect area);
    // Gives the shared memory back; with the server gone, only this side's part.
    void release(bool server_alive);

    unsigned long pixel(std::uint8_t index) const { return pixels_[index]; }

  private:
    bool attach_ring();
    // Rows top .. top + rows - 1 of the area as 32-bit screen pixels, scaled, at target.
    void convert(const Surface& surface, Rect area, int top, int rows, char* target,
                 std::size_t row_bytes) const;
    void send_shared(::Window window, GC gc, const Surface& surface, Rect area);
    void send_plain(::Window window, GC gc, const Surface& surface, Rect area);
    // The screen pixel of a blend of the palette's colours: on a visual other than true
    // colour, that of the nearest palette colour, remembered for the next time.
    unsigned long blend_pixel(const Rgb& colour);

    Display* display_;
    Visual* visual_;
    int depth_;
    std::vector<unsigned long> pixels_;
    std::array<std::uint32_t, 256> pixels32_{};  // the same, for 32-bit images
    int scale_;
    bool native32_ = false;  // 32-bit pixels in this machine's byte order

    XShmSegmentInfo segment_{};
    char* ring_ = nullptr;
    std::size_t ring_used_ = 0;
    std::vector<char> plain_;
    std::vector<Rgb> blended_;
    std::unordered_map<std::uint32_t, unsigned long> nearest_;
};

}  // namespace traktory
