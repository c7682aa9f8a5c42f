#pragma once

// The time left to a deadline, as a wait of the system's that counts in milliseconds takes it.

#include <chrono>

namespace traktory {

// From now to the deadline in whole milliseconds, rounded up, so that the wait ends at the
// deadline or after it, never before; 0 once the deadline has come.
int milliseconds_until(std::chrono::steady_clock::time_point deadline,
                       std::chrono::steady_clock::time_point now);

}  // namespace traktory
