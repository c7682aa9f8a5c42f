#pragma once

// The time a wait with a deadline asks the system for.

#include <chrono>
#include <ctime>

namespace traktory {

// From now to the deadline, to the nanosecond, so that the wait ends at the deadline and not
// up to a millisecond later; nothing once the deadline has come.
std::timespec time_until(std::chrono::steady_clock::time_point deadline,
                         std::chrono::steady_clock::time_point now);

}  // namespace traktory
