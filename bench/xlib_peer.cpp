// The benchmark's Xlib peer: the program's picture and race written as an Xlib program
// would draw them, the server filling every shape (XFillRectangle, XFillArc), in a window
// as large as the screen.
//   xlib_peer SCALE SEED

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdio>
#include <cstdlib>

#include "bench/peer_scene.h"

namespace {

// Turns the scene's unscaled coordinates into Xlib requests, multiplying by the scale as the last
// step. It owns only the graphics context; the display and window belong to main and must outlive
// it.
class XlibPainter : public bench::Painter {
  public:
    XlibPainter(Display* display, ::Window window, int scale)
        : display_(display),
          window_(window),
          gc_(XCreateGC(display, window, 0, nullptr)),
          visual_(DefaultVisual(display, DefaultScreen(display))),
          scale_(scale) {}
    ~XlibPainter() override { XFreeGC(display_, gc_); }
    XlibPainter(const XlibPainter&) = delete;
    XlibPainter& operator=(const XlibPainter&) = delete;

    // Both corners are inside the rectangle, hence the + 1: left 10 to right 19 at scale 2 starts
    // at 20 and is 20 pixels wide.
    void fill_rect(bench::Colour colour, int left, int top, int right, int bottom) override {
        XSetForeground(display_, gc_, pixel(colour));
        XFillRectangle(display_, window_, gc_, left * scale_, top * scale_,
                       static_cast<unsigned>((right - left + 1) * scale_),
                       static_cast<unsigned>((bottom - top + 1) * scale_));
    }
    // XFillArc takes a bounding box and angles in 64ths of a degree. With x 10 and x_radius 3 at
    // scale 2, the box starts at 14 and is 14 wide, the centre pixel counted.
    void fill_ellipse(bench::Colour colour, int x, int y, int x_radius, int y_radius) override {
        XSetForeground(display_, gc_, pixel(colour));
        XFillArc(display_, window_, gc_, (x - x_radius) * scale_, (y - y_radius) * scale_,
                 static_cast<unsigned>((2 * x_radius + 1) * scale_),
                 static_cast<unsigned>((2 * y_radius + 1) * scale_), 0, 360 * 64);
    }
    // Sends the requests Xlib has buffered, without waiting for the server to carry them out.
    void show() override { XFlush(display_); }

  private:
    // A true colour visual's pixel: each component shifted into its mask.
    unsigned long pixel(bench::Colour c) const {
        auto field = [](unsigned component, unsigned long mask) {
            // A mask of 0xF800 has 5 bits, so 255 loses its low 3 bits, becomes 31 and moves up by
            // 11. This holds for masks of up to 8 bits.
            const int bits = std::popcount(mask);
            return (static_cast<unsigned long>(component) >> (8 - bits)) << std::countr_zero(mask);
        };
        return field(c.r, visual_->red_mask) | field(c.g, visual_->green_mask) |
               field(c.b, visual_->blue_mask);
    }

    Display* display_;
    ::Window window_;
    GC gc_;
    Visual* visual_;
    int scale_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: xlib_peer SCALE SEED\n");
        return 2;
    }
    const int scale = std::atoi(argv[1]);
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xlib_peer: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    const ::Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
        static_cast<unsigned>(height), 0, 0, BlackPixel(display, screen));
    XStoreName(display, window, "xlib_peer");
    // Selected before the window is mapped, or the first Expose could be missed and the loop below
    // would wait on.
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    XEvent event;
    // Anything drawn before the window is visible would be lost, so the scene starts only after
    // the first Expose.
    do XNextEvent(display, &event);
    while (event.type != Expose);
    int code = 0;
    {
        // The block ends the painter before XCloseDisplay, since its destructor still frees the
        // graphics context on that connection.
        XlibPainter painter(display, window, scale);
        // The scene gets its size in unscaled units, rounded down: 1366 at scale 3 gives 455,
        // leaving one pixel column unused.
        code = bench::serve_menu(painter, width / scale, height / scale, seed);
    }
    XCloseDisplay(display);
    return code;
}
