#include "graph/x11/startup_watch.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "graph/x11/thread_signals.h"
#include "runtime/system.h"

namespace traktory {

StartupWatch::StartupWatch(std::chrono::steady_clock::duration patience)
    : patience_(patience),
      deadline_(std::chrono::steady_clock::now() + patience),
      error_output_(dup(STDERR_FILENO)) {
    // Signals belong to the program's thread, which restores the terminal on them: the watch
    // starts with all of them blocked.
    sigset_t all, kept;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &kept);
    thread_ = std::thread([this] { watch(); });
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
}

StartupWatch::~StartupWatch() {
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

void StartupWatch::watch() {
    const ThreadSignals signals;
    std::unique_lock guard(lock_);
    while (!ended_) {
        if (changed_.wait_until(guard, deadline_) == std::cv_status::timeout && !ended_ &&
            std::chrono::steady_clock::now() >= deadline_) {
            // The thread that waits on the server cannot be woken; the program ends from here.
            if (error_output_ >= 0) dup2(error_output_, STDERR_FILENO);
            fail_at_once(
                1,
                "traktory: the X server stopped answering while the window was being made\n"
                "Window creation failed");
        }
    }
}

}  // namespace traktory
