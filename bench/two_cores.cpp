/*
 * Narrows the caller's affinity mask to at most two cores and puts the saved mask back on
 * destruction.
 */
#include "bench/two_cores.h"

namespace bench {

TwoCores::TwoCores(bool pin) : pinned_(pin) {
    if (!pinned_) return;
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t two;
    CPU_ZERO(&two);
    // From cores 4 to 7 it takes 4 and 5.
    for (int core = 0, taken = 0; core < CPU_SETSIZE && taken < 2; ++core)
        if (CPU_ISSET(core, &before_)) {
            CPU_SET(core, &two);
            ++taken;
        }
    sched_setaffinity(0, sizeof two, &two);
}

TwoCores::~TwoCores() {
    if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
}

}  // namespace bench
