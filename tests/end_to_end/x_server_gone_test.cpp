// The X server goes away under the program, at the menu or during a race: the program does
// not end by itself, draws on into the backing image, and its menu and key 9 work.

#include <gtest/gtest.h>

#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

class XServerGone : public ::testing::TestWithParam<bool> {};

TEST_P(XServerGone, TheProgramGoesOnAndEndsNormally) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    if (GetParam()) program.start_race();
    program.kill_server();
    // The program does not end by itself.
    EXPECT_TRUE(program.terminal().wait_exit(500).timed_out);
    ASSERT_TRUE(program.wait_for_menu(10000));
    ASSERT_TRUE(program.press("1234"));
    EXPECT_TRUE(program.answers_wrong_key("5"));
    quits_with_zero(program);
}

INSTANTIATE_TEST_SUITE_P(Gone, XServerGone, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "DuringARace" : "AtTheMenu");
});

}  // namespace
