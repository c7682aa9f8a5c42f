#include "runtime/signal_free_thread.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

#include "runtime/thread_signals.h"

namespace traktory {

// A new thread starts with the mask of the thread that starts it: blocking every signal here
// for the moment of the start leaves no instant at which the new one takes a signal.
std::thread start_signal_free_thread(std::function<void()> work) {
    sigset_t all, kept;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &kept);
    try {
        std::thread thread([work = std::move(work)] {
            const ThreadSignals signals;
            work();
        });
        pthread_sigmask(SIG_SETMASK, &kept, nullptr);
        return thread;
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &kept, nullptr);
        throw;
    }
}

}  // namespace traktory
