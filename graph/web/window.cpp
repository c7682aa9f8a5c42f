// The graphics window in a web page: the surface on the page's <canvas id="surface">. The
// page has one thread, the program's, and the browser shows the canvas only while the
// program waits; so the changed areas are painted at each hand-over, before every wait, and
// nothing is ever shown later than the next wait. window.js is the canvas's side.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "graph/internal/changed_areas.h"
#include "graph/internal/window_backend.h"
#include "graph/palette.h"

extern "C" {
// The room the page leaves for the picture, in CSS pixels.
void traktory_canvas_room(int* width, int* height);
// Sets the canvas up to show a surface of width x height from `pixels` (RGBA bytes, row
// after row), each pixel as scale x scale CSS pixels, shows it and gives the page the
// window's title; false when the page has no canvas.
bool traktory_canvas_open(const std::uint32_t* pixels, int width, int height, int scale,
                          const char* title);
// Shows a rectangle of the pixels anew.
void traktory_canvas_paint(int left, int top, int width, int height);
}

namespace traktory {
namespace {

// A palette entry as the four bytes R, G, B, A that a canvas takes, read as one
// little-endian word.
std::uint32_t rgba(const Rgb& c) {
    return c.r | c.g << 8 | c.b << 16 | 0xFFu << 24;
}

class WebWindow final : public Window {
  public:
    explicit WebWindow(Canvas& canvas)
        : canvas_(canvas),
          converted_(static_cast<std::size_t>(canvas.surface.width) * canvas.surface.height,
                     rgba(kDefaultPalette[0])) {
        for (std::size_t i = 0; i < kDefaultPalette.size(); ++i)
            colours_[i] = rgba(kDefaultPalette[i]);
    }

    // What was drawn last stays on the page when the program ends.
    ~WebWindow() override {
        std::lock_guard guard(canvas_.lock);
        flush();
    }

    void present(Rect changed, std::optional<std::uint8_t> fill) override {
        if (fill)
            changed_.add_fill(changed, *fill);
        else
            changed_.add(changed);
    }

    bool open(int scale) {
        return traktory_canvas_open(converted_.data(), canvas_.surface.width,
                                    canvas_.surface.height, scale, kWindowTitle);
    }

    // Fills are converted like any other area: the page keeps no picture of its own.
    void flush() override {
        for (const Fill& f : changed_.fills()) paint(f.area);
        for (const Rect& area : changed_.rects()) paint(area);
        changed_.clear();
    }

  private:
    void paint(const Rect& area) {
        const Surface& surface = canvas_.surface;
        for (int y = area.top; y <= area.bottom; ++y) {
            const std::uint8_t* from = surface.row(y) + area.left;
            std::uint32_t* to =
                converted_.data() + static_cast<std::size_t>(y) * surface.width + area.left;
            for (int x = 0; x < area.width(); ++x) to[x] = colours_[from[x]];
        }
        traktory_canvas_paint(area.left, area.top, area.width(), area.height());
    }

    Canvas& canvas_;
    ChangedAreas changed_;
    std::array<std::uint32_t, 256> colours_;
    // The surface in the canvas's colours, which the page shows.
    std::vector<std::uint32_t> converted_;
};

}  // namespace

// The page's viewport is its screen: there is no framed window to compare with.
WindowMode detect_window_mode() {
    return WindowMode::maximized;
}

std::unique_ptr<Window> open_window(WindowMode mode, const WindowChoice& choice, Canvas& canvas) {
    int width = choice.width, height = choice.height;
    if (mode != WindowMode::chosen) traktory_canvas_room(&width, &height);
    width /= choice.scale;
    height /= choice.scale;
    if (width < 1 || height < 1) {
        std::fprintf(stderr, "traktory: the page leaves no room for the picture\n");
        return nullptr;
    }
    canvas.surface = Surface(width, height);
    auto window = std::make_unique<WebWindow>(canvas);
    if (!window->open(choice.scale)) {
        std::fprintf(stderr, "traktory: the page has no <canvas id=\"surface\">\n");
        return nullptr;
    }
    return window;
}

}  // namespace traktory
