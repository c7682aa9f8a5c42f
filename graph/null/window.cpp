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

namespace traktory {
namespace {

NullScreen screen;

class NullWindow final : public Window {
  public:
    explicit NullWindow(Canvas& canvas) : canvas_(canvas) {}

    // Changes still pending are not shown.
    ~NullWindow() override {
        screen.showing = false;
        screen.pending.clear();
    }

    void present(Rect changed, std::optional<std::uint8_t> /*fill*/) override {
        if (!screen.showing) return;
        ++screen.presents;
        screen.pending.push_back(changed);
    }

    void flush() override {
        if (!screen.showing) return;
        ++screen.flushes;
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

// The scale the window shows the canvas at: the user's, or the desktop's lowered until the
// canvas holds the picture, while it is above 1.
int scale_for(const WindowChoice& choice, int client_width, int client_height) {
    int scale = choice.scale;
    if (choice.scale_from_desktop)
        while (scale > 1 && (client_width / scale < choice.picture_width ||
                             client_height / scale < choice.picture_height))
            --scale;
    return scale;
}

}  // namespace

NullScreen& null_screen() {
    return screen;
}

void close_null_window() {
    screen.showing = false;
    screen.pending.clear();
}

WindowMode detect_window_mode() {
    return screen.detected;
}

std::unique_ptr<Window> open_window(WindowMode mode, const WindowChoice& choice, Canvas& canvas) {
    if (screen.refuses) {
        (void)std::fputs("traktory: the null screen refuses the window\n", stderr);
        return nullptr;
    }
    const bool chosen = mode == WindowMode::chosen;
    const int client_width = chosen ? choice.width : screen.width;
    const int client_height = chosen ? choice.height : screen.height;
    const int scale = scale_for(choice, client_width, client_height);
    {
        std::lock_guard guard(canvas.lock);
        canvas.surface =
            Surface(std::max(1, client_width / scale), std::max(1, client_height / scale));
        screen.shown = canvas.surface;
    }
    screen.mode = mode;
    screen.title = kWindowTitle;
    screen.scale = scale;
    screen.icon = choice.icon;
    screen.pending.clear();
    screen.showing = true;
    return std::make_unique<NullWindow>(canvas);
}

}  // namespace traktory
