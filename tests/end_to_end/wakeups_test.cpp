// The window thread sleeps through a race and at the menu, at every scale: nothing the
// server sends wakes it, and the timer for pending drawing does only where a busy machine
// keeps the program from handing its drawing over in time.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/program_under_test.h"
#include "tests/support/sanitizers.h"

namespace {

using namespace testing_support;

// Nothing the server sends during a race or at the menu wakes the window thread: the images
// need no round trip at any scale, and the timer for pending drawing never runs out while the
// program hands its picture over anyway.
class Wakeups : public ::testing::TestWithParam<int> {};

// A busy machine that takes the CPU from the program's thread between a change and its
// hand-over for longer than the longest wait rightly has the timer show the drawing: at most
// once for each time it did, and now and then for a pause of the whole machine. A fault wakes
// the thread on every frame or every few (a ring of images that waits for the server: 25
// times a race on a quiet machine).
constexpr long kMachinePauses = 2;

TEST_P(Wakeups, OfTheWindowThreadOnlyWhereABusyMachineDelaysTheHandOver) {
    // Slowed down that much, the drawing outlasts the longest wait and the timer rightly shows
    // it.
    if (kThreadSanitizer)
        GTEST_SKIP() << "ThreadSanitizer makes the drawing slower than the longest wait";
    REQUIRE_XVFB();
    const int scale = GetParam();
    Program program(
        ProgramSetup{.width = 3840, .height = 2160, .args = {"--scale", std::to_string(scale)}});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.wait_for_menu());
    // The menu can come before the window thread is done with the window's first events.
    ASSERT_TRUE(program.window_thread_asleep());
    const long before = program.window_thread_wakeups();
    const long preempted_before = program.main_thread_preemptions();
    ASSERT_TRUE(program.press("3"));
    // A wake-up is counted as the thread goes back to sleep.
    ASSERT_TRUE(program.window_thread_asleep());
    const long after_race = program.window_thread_wakeups();
    const long preempted = program.main_thread_preemptions() - preempted_before;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LE(after_race - before, preempted + kMachinePauses) << preempted << " preemptions";
    EXPECT_EQ(program.window_thread_wakeups() - after_race, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryScale, Wakeups, ::testing::Values(1, 2, 3, 8),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

}  // namespace
