#include "console/internal/wait_time.h"

#include <gtest/gtest.h>

namespace traktory {
namespace {

TEST(WaitTime, TimeUntilIsTheTimeLeftToTheNanosecond) {
    using namespace std::chrono_literals;
    const auto now = std::chrono::steady_clock::time_point{} + 1h;
    const struct {
        std::chrono::nanoseconds left;
        std::time_t seconds;
        long nanoseconds;
    } cases[] = {
        {49'700'001ns, 0, 49'700'001},  // not rounded up to 50 ms
        {1ns, 0, 1},                    // not a whole millisecond
        {1'500'000'000ns, 1, 500'000'000},
        {65'535ms, 65, 535'000'000},  // the longest Delay
        {0ns, 0, 0},
        {-3ms, 0, 0},  // the deadline has passed: no wait at all
    };
    for (const auto& c : cases) {
        const std::timespec time = time_until(now + c.left, now);
        EXPECT_EQ(time.tv_sec, c.seconds) << c.left.count();
        EXPECT_EQ(time.tv_nsec, c.nanoseconds) << c.left.count();
    }
}

}  // namespace
}  // namespace traktory
