// The graphics window in a web page: the surface on the page's <canvas id="surface">. The
// page has one thread, the program's, and the browser shows the canvas only while the
// program waits; so the changed areas are painted as the program yields to the browser after
// a hand-over, before every wait, and nothing is ever shown later than the next wait. Painted
// then rather than at the hand-over, their cost falls inside the pause the program yields
// for, whose timer is already running: converting them (resampling them, where the page shows
// the picture at another size) and the canvas's writes (in Firefox, a copy of the whole
// canvas after each time the browser has shown it) no longer lengthen each frame of the race.
// window.js is the canvas's side.
//
// The page shows the picture as large as the browser's window holds it: at its own size in
// blocks of the scale, else larger or smaller, each canvas pixel resampled from the surface by
// area, as a desktop window smaller than the chosen size shows it (enlarged by a whole ratio,
// that is blocks again, with edges as sharp). The page asks for the picture anew
// (traktory_canvas_refit) whenever the room it gives the picture changes.
//
// Of window_backend.h's duties it leaves out, since a page has one thread and the browser
// keeps its canvas: a window thread (2, 14, 18: everything runs on the program's thread), the
// icon (4: the page has its own), lowering the desktop's scale (6: a page has no GDK_SCALE),
// moving a terminal (8: the page lays its terminal out itself), the timer (12: a change shows
// at the next wait, which begins with a flush), repainting damage (13: the browser keeps the
// canvas), the close request (15: the canvas is never closed), dropping what is pending at
// the end (16: the destructor paints it, since the page stays), and a window system to lose
// (17).

#include <emscripten.h>
#include <emscripten/heap.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graph/internal/changed_areas.h"
#include "graph/internal/window_backend.h"
#include "graph/internal/window_geometry.h"
#include "graph/palette.h"

extern "C" {
// The room the page leaves for the picture, in CSS pixels.
void traktory_canvas_room(int* width, int* height);
// Sets the canvas up for a surface of width x height, each pixel scale x scale CSS pixels at
// its own size, and gives the page the window's title; false when the page has no canvas.
bool traktory_canvas_open(int width, int height, int scale, const char* title);
// The canvas pixels the page shows the picture in where that is another size than its own,
// else 0 x 0.
void traktory_canvas_shown_size(int* width, int* height);
// Shows `pixels` (RGBA bytes, row after row, width pixels a row): the surface in blocks, or
// the resampled picture.
void traktory_canvas_show(const std::uint32_t* pixels, int width, int height, bool resampled);
// Shows a rectangle of the pixels anew.
void traktory_canvas_paint(int left, int top, int width, int height);
// Has traktory_canvas_paint_changes called as the program next yields to the browser.
void traktory_canvas_paint_soon();
// The picture in words, for the canvas's label, and what just changed, to be announced.
void traktory_canvas_describe(const char* label, const char* news);
// The program's window is gone: the page keeps the last picture.
void traktory_canvas_close();
}

namespace traktory {
namespace {

// A palette entry as the four bytes R, G, B, A that a canvas takes, read as one
// little-endian word.
std::uint32_t rgba(const Rgb& c) {
    return c.r | c.g << 8 | c.b << 16 | 0xFFu << 24;
}

class WebWindow;
// The window that traktory_canvas_refit fits anew; the page has one canvas.
WebWindow* current = nullptr;

class WebWindow final : public Window {
  public:
    WebWindow(Canvas& canvas, const WindowGeometry& geometry)
        : canvas_(canvas), geometry_(geometry) {
        for (std::size_t i = 0; i < kDefaultPalette.size(); ++i)
            colours_[i] = rgba(kDefaultPalette[i]);
    }

    // What was drawn last stays on the page when the program ends.
    ~WebWindow() override {
        std::lock_guard guard(canvas_.lock);
        paint_changes();
        current = nullptr;
        traktory_canvas_close();
    }

    void present(Rect changed, std::optional<std::uint8_t> fill) override {
        if (fill)
            changed_.add_fill(changed, *fill);
        else
            changed_.add(changed);
    }

    // False when the page has no canvas. The canvas is never larger than the device pixels
    // of the page's viewport, which every browser holds: the picture is shown at most as
    // large as the viewport.
    bool open(int scale) {
        if (!traktory_canvas_open(canvas_.surface.width, canvas_.surface.height, scale,
                                  kWindowTitle))
            return false;
        current = this;
        show();
        paint(canvas_.surface.bounds());
        return true;
    }

    void flush() override {
        if (!changed_.empty()) traktory_canvas_paint_soon();
    }

    // Asked by the page as the program yields to it after a flush.
    void paint_changes_for_page() {
        std::lock_guard guard(canvas_.lock);
        paint_changes();
    }

    void describe(std::string_view label, std::string_view news) override {
        traktory_canvas_describe(std::string(label).c_str(), std::string(news).c_str());
    }

    // Converts the whole picture for the size the page now shows it at, and shows it.
    void refit() {
        show();
        changed_.clear();
        paint(canvas_.surface.bounds());
    }

    // The same, asked by the page between the program's calls.
    void refit_for_page() {
        std::lock_guard guard(canvas_.lock);
        refit();
    }

  private:
    // Fills are converted like any other area: the page keeps no picture of its own.
    void paint_changes() {
        for (const Rect& area : changed_.as_pixels()) paint(area);
        changed_.clear();
    }

    // Sizes the canvas and what it shows for the size the page now shows the picture at.
    void show() {
        int width = 0, height = 0;
        traktory_canvas_shown_size(&width, &height);
        const bool resampled = width > 0 && height > 0;
        geometry_.show_at(resampled ? std::optional<WindowSize>({width, height}) : std::nullopt);
        if (resampled) {
            blended_.resize(static_cast<std::size_t>(width));
        } else {
            width = canvas_.surface.width;
            height = canvas_.surface.height;
        }
        converted_.assign(static_cast<std::size_t>(width) * height, rgba(kDefaultPalette[0]));
        traktory_canvas_show(converted_.data(), width, height, resampled);
    }

    // In blocks the page scales each canvas pixel itself: what it shows is the surface.
    void paint(const Rect& area) {
        if (geometry_.resample()) return paint_resampled(area);
        const Surface& surface = canvas_.surface;
        for (int y = area.top; y <= area.bottom; ++y) {
            const std::uint8_t* from = surface.row(y) + area.left;
            std::uint32_t* to =
                converted_.data() + static_cast<std::size_t>(y) * surface.width + area.left;
            for (int x = 0; x < area.width(); ++x) to[x] = colours_[from[x]];
        }
        traktory_canvas_paint(area.left, area.top, area.width(), area.height());
    }

    void paint_resampled(const Rect& area) {
        const Resample& resample = *geometry_.resample();
        const Rect shown = resample.target_area(area);
        if (shown.empty()) return;
        const int width = resample.target_width();
        for (int y = shown.top; y <= shown.bottom; ++y) {
            resample.row(canvas_.surface, y, shown.left, shown.right, blended_.data());
            std::uint32_t* to = converted_.data() + static_cast<std::size_t>(y) * width;
            for (int x = shown.left; x <= shown.right; ++x) to[x] = rgba(blended_[x - shown.left]);
        }
        traktory_canvas_paint(shown.left, shown.top, shown.width(), shown.height());
    }

    Canvas& canvas_;
    ChangedAreas changed_;
    std::array<std::uint32_t, 256> colours_;
    // The canvas's size, and how the picture is resampled to the size the page shows it at.
    WindowGeometry geometry_;
    std::vector<Rgb> blended_;
    // What the page shows, in the canvas's colours: the surface, or the resampled picture.
    std::vector<std::uint32_t> converted_;
};

// The surface and its pixels in the canvas's colours: at its own size, as a window that has
// grown to hold it shows it, however small the page shows it at the start.
constexpr std::uint64_t kBytesPerPixel = 1 + sizeof(std::uint32_t);

// What the program allocates besides the picture, with room to spare: with 4 MiB left
// beside a picture that took the rest (20700 x 20700, in Firefox, whose canvas holds it),
// the start ran out of memory before the menu.
constexpr std::uint64_t kOtherBytes = 16 << 20;

// Whether the page's memory grows to hold the picture: the WebAssembly memory has a bound,
// and the browser may refuse to grow it short of that. Asked of malloc, which says no where
// the allocations that follow would end the program.
bool memory_holds(int width, int height) {
    const std::uint64_t bytes =
        kBytesPerPixel * static_cast<std::uint64_t>(width) * height + kOtherBytes;
    if (bytes >= emscripten_get_heap_max()) return false;
    void* room = std::malloc(static_cast<std::size_t>(bytes));
    std::free(room);
    return room != nullptr;
}

}  // namespace

// The page's viewport is its screen: there is no framed window to compare with.
WindowMode detect_window_mode(const WindowChoice& /*choice*/) {
    return WindowMode::maximized;
}

std::unique_ptr<Window> open_window(WindowMode mode, const WindowChoice& choice, Canvas& canvas) {
    WindowSize client{choice.width, choice.height};
    if (mode != WindowMode::chosen) traktory_canvas_room(&client.width, &client.height);
    if (client.width < choice.scale || client.height < choice.scale) {
        std::fprintf(stderr, "traktory: the page leaves no room for the picture\n");
        return nullptr;
    }
    // Shown in blocks at first: whether the page shows the picture at another size is its to
    // say, once the canvas is open (WebWindow::show).
    const WindowGeometry geometry(mode, choice, client);
    const auto [width, height] = geometry.canvas();
    if (!memory_holds(width, height)) {
        const double gib = static_cast<double>(kBytesPerPixel * width * height) / (1 << 30);
        std::fprintf(stderr,
                     "traktory: a %d x %d picture needs %.1f GiB, more memory than the page has\n",
                     width, height, gib);
        return nullptr;
    }
    canvas.surface = Surface(width, height);
    auto window = std::make_unique<WebWindow>(canvas, geometry);
    if (!window->open(geometry.scale())) {
        std::fprintf(stderr, "traktory: the page has no <canvas id=\"surface\">\n");
        return nullptr;
    }
    return window;
}

}  // namespace traktory

// Called by the page, between the program's waits, when the room for the picture changed.
extern "C" EMSCRIPTEN_KEEPALIVE void traktory_canvas_refit() {
    if (!traktory::current) return;
    traktory::current->refit_for_page();
}

// Called by the page as the program yields to it after traktory_canvas_paint_soon.
extern "C" EMSCRIPTEN_KEEPALIVE void traktory_canvas_paint_changes() {
    if (!traktory::current) return;
    traktory::current->paint_changes_for_page();
}
