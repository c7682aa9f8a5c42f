#include "graph/internal/window_thread.h"

#include <algorithm>

namespace traktory {

WindowThread::WindowThread(WindowMode mode, const WindowChoice& choice, Canvas& canvas)
    : mode_(mode), choice_(choice), canvas_(canvas), scale_(choice.scale) {}

bool WindowThread::start() {
    std::promise<bool> ready;
    auto shown = ready.get_future();
    thread_ = std::thread([this, ready = std::move(ready)]() mutable { run(ready); });
    return shown.get();
}

void WindowThread::present(Rect changed, std::optional<std::uint8_t> fill) {
    if (!showing()) return;
    if (changed_.empty()) start_timer(kLongestWait);
    if (fill)
        changed_.add_fill(changed, *fill);
    else
        changed_.add(changed);
}

void WindowThread::flush() {
    if (changed_.empty()) return;
    stop_timer();
    if (showing()) send(changed_);
    changed_.clear();
}

void WindowThread::join() {
    if (thread_.joinable()) thread_.join();
}

WindowArea WindowThread::window_area(Rect canvas_area) const {
    if (resample_) {
        const Rect shown = resample_->target_area(canvas_area);
        return {shown.left, shown.top, shown.width(), shown.height()};
    }
    const int n = scale_;
    return {canvas_area.left * n, canvas_area.top * n, canvas_area.width() * n,
            canvas_area.height() * n};
}

Rect WindowThread::canvas_area(WindowArea damaged) const {
    const Rect window{damaged.x, damaged.y, damaged.x + damaged.width - 1,
                      damaged.y + damaged.height - 1};
    if (resample_) return resample_->source_area(window);
    const int n = scale_;
    return intersect({window.left / n, window.top / n, window.right / n, window.bottom / n},
                     canvas_.surface.bounds());
}

WindowArea WindowThread::chosen_client_within(long room_width, long room_height) const {
    long width = choice_.width, height = choice_.height;
    if (width > room_width || height > room_height) {
        // The smaller of the two ratios room / chosen, compared crosswise.
        if (room_width * height <= room_height * width) {
            height = std::max(1L, height * room_width / width);
            width = room_width;
        } else {
            width = std::max(1L, width * room_height / height);
            height = room_height;
        }
    }
    return {0, 0, static_cast<int>(width), static_cast<int>(height)};
}

void WindowThread::fit_canvas(int client_width, int client_height) {
    scale_ = choice_.scale;
    if (choice_.scale_from_desktop)
        while (scale_ > 1 && (client_width / scale_ < choice_.picture_width ||
                              client_height / scale_ < choice_.picture_height))
            --scale_;
    const int n = scale_;
    if (mode_ == WindowMode::chosen &&
        (client_width < choice_.width || client_height < choice_.height)) {
        canvas_.surface = Surface(std::max(1, choice_.width / n), std::max(1, choice_.height / n));
        resample_.emplace(canvas_.surface.width, canvas_.surface.height, std::max(1, client_width),
                          std::max(1, client_height));
    } else {
        canvas_.surface = Surface(std::max(1, client_width / n), std::max(1, client_height / n));
    }
}

bool WindowThread::follow_client_size(int client_width, int client_height) {
    if (!resample_ ||
        (client_width == resample_->target_width() && client_height == resample_->target_height()))
        return false;
    resample_.emplace(canvas_.surface.width, canvas_.surface.height, client_width, client_height);
    return true;
}

std::unique_ptr<Window> started(std::unique_ptr<WindowThread> window) {
    if (!window->start()) return nullptr;
    return window;
}

}  // namespace traktory
