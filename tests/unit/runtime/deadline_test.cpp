#include "runtime/deadline.h"

#include <gtest/gtest.h>

namespace traktory {
namespace {

TEST(Deadline, MillisecondsUntilADeadlineAreTheTimeLeftRoundedUp) {
    using namespace std::chrono_literals;
    const auto now = std::chrono::steady_clock::time_point{} + 1h;
    const struct {
        std::chrono::nanoseconds left;
        int milliseconds;
    } cases[] = {
        {49'700'001ns, 50},  // a wait of 49 ms would end before the deadline
        {1ns, 1},           {50ms, 50}, {65'535ms, 65'535},  // the longest Delay
        {0ns, 0},           {-3ms, 0},  // the deadline has passed: no wait at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(milliseconds_until(now + c.left, now), c.milliseconds) << c.left.count();
}

}  // namespace
}  // namespace traktory
