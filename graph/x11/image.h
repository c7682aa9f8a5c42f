#pragma once

// Sends rectangles of the canvas to an X window: a large one through a frame of shared
// memory as large as the window's picture where the server shows that it reads this side's
// memory, a small one, or any where it does not, inside the requests.

#include <X11/Xlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "graph/internal/resample.h"
#include "graph/palette.h"
#include "graph/surface.h"
#include "graph/x11/server_wait.h"
#include "graph/x11/shared_frame.h"

namespace traktory {

class X11ImageSender {
  public:
    // pixels: the screen pixel of each palette index; scale: the side of the block of screen
    // pixels that shows one surface pixel; window: the window the images go to, which the
    // connection created; in_blocks: whether it shows the canvas in blocks (else resampled,
    // which needs no frame); sharing: what the server offers for a frame; room: the
    // connection's; connected: false once the connection's server is gone.
    X11ImageSender(Display* display, Visual* visual, int depth, std::vector<unsigned long> pixels,
                   int scale, ::Window window, bool in_blocks, MemorySharing sharing,
                   const ConnectionRoom& room, const bool& connected);
    X11ImageSender(const X11ImageSender&) = delete;
    X11ImageSender& operator=(const X11ImageSender&) = delete;
    ~X11ImageSender();

    // Converts the area of the surface and queues it for the window, at the window's
    // scale; the caller flushes. False when the server took none of it in kServerPatience.
    bool send(GC gc, const Surface& surface, Rect area);
    // The same for a window that shows the surface resampled: the window pixels that show
    // some of the area.
    bool send(GC gc, const Surface& surface, const Resample& resample, Rect area);
    // Makes the frame and has the server attach it, where the picture can go through one: a
    // round trip, which waits for the server to take in what was sent before, so best made
    // once the first picture has gone (an area that needs the frame sooner makes it then).
    // Whether it asked the server now: its round trip may have read events into Xlib's queue.
    bool share_frame(const Surface& surface);
    // Gives the shared memory back; with the server gone, only this side's part.
    void release(bool server_alive);

    unsigned long pixel(std::uint8_t index) const { return pixels_[index]; }

    // The most bytes of an area's pixels that go inside the requests where the frame could
    // take them: the frame's pages, fresh the first time, cost more than the copy through the
    // connection (a page a row of a narrow area).
    static constexpr std::size_t kInsideRequests = std::size_t{16} * 1024;

  private:
    // Whether the frame takes the area's pixels, attaching it if it was not yet.
    bool through_frame(const Surface& surface, Rect area);
    bool attach_frame(const Surface& surface);
    // A row of the surface as 32-bit screen pixels, each pixel scale times.
    void convert_row(const std::uint8_t* source, int width, char* target) const;
    // The area as 32-bit screen pixels, scaled, its top left pixel at target and a row
    // stride bytes below the one above.
    void convert(const Surface& surface, Rect area, char* target, std::size_t stride) const;
    void send_shared(GC gc, const Surface& surface, Rect area);
    bool send_plain(GC gc, const Surface& surface, Rect area);
    // Puts an area of the window's pixels inside the requests, in strips: fill writes each
    // strip's image, its rows from window row top.
    using FillStrip = std::function<void(XImage& image, int top, int rows)>;
    bool put_in_strips(GC gc, Rect area, const FillStrip& fill);
    // The screen pixel of a blend of the palette's colours: on a visual other than true
    // colour, that of the nearest palette colour, remembered for the next time.
    unsigned long blend_pixel(const Rgb& colour);

    Display* display_;
    Visual* visual_;
    int depth_;
    std::vector<unsigned long> pixels_;
    std::array<std::uint32_t, 256> pixels32_{};  // the same, for 32-bit images
    int scale_;
    ::Window window_;
    const ConnectionRoom& room_;
    bool native32_ = false;  // 32-bit pixels in this machine's byte order
    const bool& connected_;
    bool may_share_;  // the picture shows in blocks, in native 32-bit pixels, and MIT-SHM is there
    bool by_descriptor_;  // the frame passed to the server as a descriptor
    bool share_tried_ = false;

    std::unique_ptr<SharedFrame> memory_;
    XImage frame_{};  // the whole picture in the shared memory, when attached
    std::vector<char> plain_;
    std::vector<Rgb> blended_;
    std::unordered_map<std::uint32_t, unsigned long> nearest_;
};

}  // namespace traktory
