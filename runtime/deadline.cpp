/*
 * Subtracts two steady-clock times and clamps the rounded result at zero.
 */
#include "runtime/deadline.h"

#include <algorithm>

namespace traktory {

int milliseconds_until(std::chrono::steady_clock::time_point deadline,
                       std::chrono::steady_clock::time_point now) {
    // With 4.2 ms left this gives 5.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    return static_cast<int>(std::max<long long>(0, left.count()));
}

}  // namespace traktory
