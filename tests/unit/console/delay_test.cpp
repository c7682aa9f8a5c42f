#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "console/crt.h"

namespace {

using Clock = std::chrono::steady_clock;

// A race's worth of pauses, and the lengths that do not fill a whole tick of the system's
// timer: none ends before the time it was given. It measures no speed, only that the pause
// is never short.
TEST(Delay, NeverEndsEarly) {
    const struct {
        std::uint16_t ms;
        int times;
    } cases[] = {{5, 300}, {1, 50}, {2, 50}, {16, 10}, {0, 10}};
    for (const auto& c : cases) {
        Clock::duration shortest = Clock::duration::max();
        for (int i = 0; i < c.times; ++i) {
            const auto start = Clock::now();
            Delay(c.ms);
            shortest = std::min(shortest, Clock::now() - start);
        }
        EXPECT_GE(shortest, std::chrono::milliseconds(c.ms))
            << "Delay(" << c.ms << ") took "
            << std::chrono::duration<double, std::milli>(shortest).count() << " ms";
    }
}

}  // namespace
