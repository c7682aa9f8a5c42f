// The X server goes away under the program, at the menu or during a race: the program does
// not end by itself, draws on into the backing image, and its menu and key 9 work; the
// connection it has to leave alone is not lost memory.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/program_under_test.h"
#include "tests/support/sanitizers.h"

namespace {

using namespace testing_support;

class XServerGone : public ::testing::TestWithParam<bool> {};

TEST_P(XServerGone, TheProgramGoesOnAndEndsNormally) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    if (GetParam()) {
        ASSERT_TRUE(program.start_race());
    }
    program.kill_server();
    // The program does not end by itself.
    EXPECT_TRUE(program.terminal().wait_exit(std::chrono::milliseconds(500)).timed_out);
    ASSERT_TRUE(program.wait_for_menu());
    ASSERT_TRUE(program.press("1234"));
    EXPECT_TRUE(program.answers_wrong_key("5"));
    quits_with_zero(program);
}

INSTANTIATE_TEST_SUITE_P(Gone, XServerGone, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "DuringARace" : "AtTheMenu");
});

// Under valgrind: the connection left alone stays reachable until the end, so nothing is
// definitely lost.
TEST(XServerGone, LosesNoMemory) {
    if (kAddressSanitizer || kThreadSanitizer)
        GTEST_SKIP() << "valgrind cannot run a program built with a sanitizer";
    REQUIRE_PROGRAMS("Xvfb", "valgrind");
    Xvfb server(800, 600);
    ASSERT_TRUE(server.running());
    PtyProcess p({"/bin/sh", "-c",
                  std::string("exec valgrind -q --leak-check=full --show-leak-kinds=definite "
                              "--errors-for-leak-kinds=definite --error-exitcode=99 ") +
                      TRAKTORY_BINARY},
                 {"DISPLAY=" + server.display()});
    ASSERT_TRUE(p.wait_for_text("9) koniec")) << p.screen().text();
    server.kill_server();
    // The window thread sees the server gone and leaves the connection.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    p.send("9");
    const auto status = p.wait_exit();
    ASSERT_FALSE(status.timed_out);
    EXPECT_EQ(status.code, 0) << p.output();
}

}  // namespace
