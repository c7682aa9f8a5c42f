#include "runtime/thread_signals.h"

#include <pthread.h>
#include <signal.h>

#include <cstddef>

namespace traktory {

ThreadSignals::ThreadSignals() : stack_(std::size_t{64} * 1024) {
    sigset_t taken_elsewhere;
    sigfillset(&taken_elsewhere);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
        sigdelset(&taken_elsewhere, fault);
    pthread_sigmask(SIG_SETMASK, &taken_elsewhere, nullptr);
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
