#include "graph/internal/window_thread.h"

namespace traktory {

WindowThread::WindowThread(WindowMode mode, const WindowChoice& choice, Canvas& canvas)
    : mode_(mode), choice_(choice), canvas_(canvas) {}

bool WindowThread::start() {
    std::promise<bool> ready;
    auto shown = ready.get_future();
    thread_ = std::thread([this, ready = std::move(ready)]() mutable { run(ready); });
    return shown.get();
}

bool WindowThread::take_change() {
    if (!showing()) return false;
    if (changed_.empty()) start_timer(kLongestWait);
    return true;
}

void WindowThread::present(Rect changed, std::optional<std::uint8_t> fill) {
    if (!take_change()) return;
    if (fill)
        changed_.add_fill(changed, *fill);
    else
        changed_.add(changed);
}

void WindowThread::present_rows(Rect changed, std::uint8_t colour, std::span<const Rect> rows) {
    if (!take_change()) return;
    changed_.add_rows(changed, colour, rows);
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

std::unique_ptr<Window> started(std::unique_ptr<WindowThread> window) {
    if (!window->start()) return nullptr;
    return window;
}

}  // namespace traktory
