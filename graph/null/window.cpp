// The null window: window_backend.h's calls over the state in null_window.h.

#include "graph/null/null_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "graph/internal/window_backend.h"
#include "graph/internal/window_geometry.h"

namespace traktory {
namespace {

// The one state shared by the window, the free functions and the tests; it outlives each window.
NullScreen screen;

class NullWindow final : public Window {
  public:
    explicit NullWindow(Canvas& canvas) : canvas_(canvas) {}

    // Changes still pending are not shown.
    ~NullWindow() override {
        // The shown picture is left alone, so it can still be read after the window is gone.
        screen.showing = false;
        screen.pending.clear();
    }

    void present(Rect changed, std::optional<std::uint8_t> /*fill*/) override {
        // Once closed, neither presents nor flushes are counted.
        if (!screen.showing) return;
        ++screen.presents;
        screen.pending.push_back(changed);
    }

    void flush() override {
        if (!screen.showing) return;
        ++screen.flushes;
        // Pixels are read from the canvas now, not when they were presented, so drawing done in
        // between shows too. Nothing clips the areas here: they must lie within the canvas.
        for (const Rect& area : screen.pending)
            for (int y = area.top; y <= area.bottom; ++y)
                std::copy_n(canvas_.surface.row(y) + area.left, area.width(),
                            screen.shown.row(y) + area.left);
        screen.pending.clear();
    }

    void describe(std::string_view label, std::string_view news) override {
        screen.label = label;
        screen.news = news;
    }

  private:
    Canvas& canvas_;
};

}  // namespace

NullScreen& null_screen() {
    return screen;
}

void close_null_window() {
    screen.showing = false;
    screen.pending.clear();
}

WindowMode detect_window_mode(const WindowChoice& /*choice*/) {
    return screen.detected;
}

std::unique_ptr<Window> open_window(WindowMode mode, const WindowChoice& choice, Canvas& canvas) {
    // Refusing comes before any change, so the canvas and the screen's state stay as they were.
    if (screen.refuses) {
        (void)std::fputs("traktory: the null screen refuses the window\n", stderr);
        return nullptr;
    }
    const bool chosen = mode == WindowMode::chosen;
    // A chosen window gets exactly its chosen size as client, so the geometry never resamples
    // here. A 1024x768 screen at scale 2 gives a 512x384 canvas.
    const WindowGeometry geometry(
        mode, choice,
        {chosen ? choice.width : screen.width, chosen ? choice.height : screen.height});
    {
        std::lock_guard guard(canvas.lock);
        canvas.surface = Surface(geometry.canvas().width, geometry.canvas().height);
        // Copying the fresh surface gives both the same size, which flush() relies on when it
        // copies rows at equal offsets.
        screen.shown = canvas.surface;
    }
    screen.mode = mode;
    screen.title = kWindowTitle;
    screen.scale = geometry.scale();
    screen.icon = choice.icon;
    // Pending areas are dropped, but the present and flush counts carry over from an earlier
    // window.
    screen.pending.clear();
    screen.showing = true;
    return std::make_unique<NullWindow>(canvas);
}

}  // namespace traktory
