#include "graph/x11/startup_watch.h"

#include <unistd.h>

#include <system_error>

#include "graph/internal/window_failure.h"
#include "runtime/signal_free_thread.h"
#include "runtime/system.h"

namespace traktory {
namespace {

// The watch that runs now, and the last request the server had answered when it was last
// looked at. Both are used only by the thread that starts the program's window up, which
// makes every Xlib call of the start-up.
StartupWatch* running = nullptr;
unsigned long answered_up_to = 0;

// Xlib's after-function, called once each request has been made (and a round trip's answer
// read): whatever the server answered since counts.
int note_answers(Display* display) {
    const unsigned long answered = LastKnownRequestProcessed(display);
    if (answered != answered_up_to) {
        answered_up_to = answered;
        StartupWatch::server_answered();
    }
    return 0;
}

}  // namespace

StartupWatch::StartupWatch(std::chrono::steady_clock::duration patience)
    : patience_(patience),
      deadline_(std::chrono::steady_clock::now() + patience),
      error_output_(dup(STDERR_FILENO)) {
    try {
        thread_ = start_signal_free_thread([this] { watch(); });
    } catch (const std::system_error& e) {
        if (error_output_ >= 0) close(error_output_);
        throw std::system_error(e.code(), "no thread for the start-up's watch");
    }
    running = this;
}

StartupWatch::~StartupWatch() {
    running = nullptr;
    {
        std::lock_guard guard(lock_);
        ended_ = true;
    }
    changed_.notify_one();
    thread_.join();
    if (error_output_ >= 0) close(error_output_);
}

void StartupWatch::moved() {
    std::lock_guard guard(lock_);
    deadline_ = std::chrono::steady_clock::now() + patience_;
}

void StartupWatch::server_answered() {
    if (running) running->moved();
}

// The function stays with the connection once the start-up is over, when it does nothing: by
// then the server may be gone, and the connection no longer safe to touch.
void StartupWatch::follow(Display* display) {
    answered_up_to = LastKnownRequestProcessed(display);
    XSetAfterFunction(display, note_answers);
}

void StartupWatch::watch() {
    std::unique_lock guard(lock_);
    while (!ended_) {
        if (changed_.wait_until(guard, deadline_) == std::cv_status::timeout && !ended_ &&
            std::chrono::steady_clock::now() >= deadline_) {
            // The thread that waits on the server cannot be woken; the program ends from here.
            if (error_output_ >= 0) dup2(error_output_, STDERR_FILENO);
            fail_at_once(kExitNoGraphics,
                         window_creation_failure(
                             "the X server stopped answering while the window was being made"));
        }
    }
}

}  // namespace traktory
