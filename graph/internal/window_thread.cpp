#include "graph/internal/window_thread.h"

#include <cstdio>
#include <new>
#include <string>
#include <system_error>

namespace traktory {
namespace {

// What could not be had, as the line that says why the window did not open names it.
std::string what_was_missing(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e)) return "not enough memory";
    return e.what();
}

}  // namespace

WindowThread::WindowThread(WindowMode mode, const WindowChoice& choice, Canvas& canvas)
    : mode_(mode), choice_(choice), canvas_(canvas) {}

// A thread or memory that cannot be had (under a low ulimit -v, say) ends the window: before
// it has shown itself, as a window that could not open, with one line that says what was
// missing; later, as a window that is lost.
bool WindowThread::start() {
    std::promise<bool> ready;
    auto shown = ready.get_future();
    try {
        thread_ = std::thread([this, ready = std::move(ready)]() mutable {
            try {
                run(ready);
            } catch (const std::exception& e) {
                missing_ = what_was_missing(e);
                try {
                    ready.set_value(false);
                } catch (const std::future_error&) {
                    missing_.clear();
                    lost_ = true;
                }
            }
        });
    } catch (const std::system_error& e) {
        missing_ = std::string("no thread for the window: ") + e.what();
    }
    const bool opened = thread_.joinable() && shown.get();
    if (!missing_.empty())
        (void)std::fprintf(stderr, "traktory: cannot open a window (%s)\nWindow creation failed\n",
                           missing_.c_str());
    return opened;
}

bool WindowThread::take_change() {
    if (lost_ || !showing()) return false;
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
    if (!lost_ && showing()) send(changed_);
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
