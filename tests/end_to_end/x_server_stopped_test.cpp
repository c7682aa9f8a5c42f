// The X server stops under the program (as a wedged server, or one stopped with SIGSTOP), at
// the menu or during a race. The program never waits on it without a bound: a server that goes
// on within the program's patience (3 s) just catches up; one that does not counts as lost,
// and the menu, the drawing into the backing image and key 9 go on without it.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "graph/graph.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;
using std::chrono::milliseconds;

class XServerStopped : public ::testing::TestWithParam<bool> {};

// A server stopped for less than the program's patience (3 s): what was drawn meanwhile
// waits, and shows once the server goes on.
TEST_P(XServerStopped, BrieflyTheWindowCatchesUp) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    if (GetParam()) {
        ASSERT_TRUE(program.start_race());
    }
    program.stop_server();
    if (!GetParam()) program.terminal().send("4");
    std::this_thread::sleep_for(milliseconds(1500));
    program.continue_server();
    ASSERT_TRUE(program.wait_for_menu());
    if (GetParam()) {
        ASSERT_TRUE(program.press("4"));
    }
    EXPECT_TRUE(program.shows(offscreen(1366, 768, [] { ClearDevice(); })));
    quits_with_zero(program);
}

// A server that stops answering for good: after the patience the window counts as lost, and
// the menu, the drawing into the backing image and key 9 go on without it.
TEST_P(XServerStopped, ForGoodTheWindowIsGivenUpAndTheProgramGoesOn) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    if (GetParam()) {
        ASSERT_TRUE(program.start_race());
    }
    program.stop_server();
    auto& t = program.terminal();
    if (GetParam()) {
        ASSERT_TRUE(program.wait_for_menu());
        ASSERT_TRUE(program.press("1234"));
        EXPECT_TRUE(program.answers_wrong_key("5"));
    } else {
        // Closing the window waits on the server too, but not for ever.
        ASSERT_TRUE(program.press("4"));
    }
    t.send("9");
    const auto status = t.wait_exit();
    program.continue_server();
    ASSERT_FALSE(status.timed_out);
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(same_mode(t.mode(), t.initial_mode()));
}

INSTANTIATE_TEST_SUITE_P(Stopped, XServerStopped, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "DuringARace" : "AtTheMenu");
                         });

}  // namespace
