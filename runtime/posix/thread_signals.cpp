#include "runtime/thread_signals.h"

#include <pthread.h>
#include <signal.h>

#include <cstddef>
#include <new>

namespace traktory {

ThreadSignals::ThreadSignals() {
    sigset_t taken_elsewhere;
    sigfillset(&taken_elsewhere);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
        sigdelset(&taken_elsewhere, fault);
    pthread_sigmask(SIG_SETMASK, &taken_elsewhere, nullptr);
    // Without the memory for it a fault that overflowed the stack ends the process by its
    // default action, as it would without the handlers.
    try {
        stack_.resize(std::size_t{64} * 1024);
    } catch (const std::bad_alloc&) {
        return;
    }
    stack_t alternate{};
    alternate.ss_sp = stack_.data();
    alternate.ss_size = stack_.size();
    sigaltstack(&alternate, nullptr);
}

ThreadSignals::~ThreadSignals() {
    stack_t none{};
    none.ss_flags = SS_DISABLE;
    sigaltstack(&none, nullptr);
}

}  // namespace traktory
