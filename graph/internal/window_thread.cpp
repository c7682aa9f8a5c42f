#include "graph/internal/window_thread.h"

namespace traktory {

bool WindowThread::start() {
    std::promise<bool> ready;
    auto shown = ready.get_future();
    thread_ = std::thread([this, ready = std::move(ready)]() mutable { run(ready); });
    return shown.get();
}

void WindowThread::join() {
    if (thread_.joinable()) thread_.join();
}

std::unique_ptr<Window> started(std::unique_ptr<WindowThread> window) {
    if (!window->start()) return nullptr;
    return window;
}

}  // namespace traktory
