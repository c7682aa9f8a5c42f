/*
 * Splits the time left into whole seconds and the nanoseconds over: 2.5 s gives 2 and 500000000.
 */
#include "console/internal/wait_time.h"

#include <algorithm>

namespace traktory {

std::timespec time_until(std::chrono::steady_clock::time_point deadline,
                         std::chrono::steady_clock::time_point now) {
    using namespace std::chrono;
    // A deadline already past counts as zero, so neither field goes negative.
    const auto left = duration_cast<nanoseconds>(std::max(deadline - now, nanoseconds::zero()));
    const auto whole = duration_cast<seconds>(left);
    std::timespec time{};
    time.tv_sec = static_cast<std::time_t>(whole.count());
    time.tv_nsec = static_cast<long>((left - whole).count());
    return time;
}

}  // namespace traktory
