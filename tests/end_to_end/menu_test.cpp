// The program's menu in a pseudo-terminal and its window on a private X server: the menu and
// the landscape at the start, and what keys 1 to 4 draw.

#include <gtest/gtest.h>

#include "graph/graph.h"
#include "scene/tractor.h"
#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

TEST(Menu, ShowsTheMenuAndTheLandscape) {
    REQUIRE_XVFB();
    for (const auto& [width, height] : {std::pair{1366, 768}, std::pair{1024, 600}}) {
        Program program(width, height);
        ASSERT_TRUE(program.started());
        // The menu's last line end may still be on its way when its text has come.
        EXPECT_TRUE(program.wait_for_menu()) << program.terminal().screen().text();
        EXPECT_EQ(program.terminal().screen().cursor_row(), 6);
        EXPECT_EQ(program.terminal().screen().cursor_col(), 0);
        EXPECT_EQ(program.window().width, width);
        EXPECT_EQ(program.window().height, height);
        EXPECT_TRUE(program.shows(offscreen(width, height, scene))) << width;
        // Nothing came before the menu: the first bytes set xterm's keypad and Meta modes
        // and clear the screen.
        EXPECT_EQ(program.terminal().output().rfind(
                      "\x1b[?1h\x1b=\x1b[?1036s\x1b[?1036h\x1b[H\x1b[2J", 0),
                  0u);
    }
}

TEST(Menu, KeyFourClearsTheWindow) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    program.terminal().send("4");
    EXPECT_TRUE(program.shows(offscreen(1366, 768, [] { ClearDevice(); })));
    EXPECT_TRUE(program.wait_for_menu());
}

TEST(Menu, KeysOneTwoThreeDrawTheTractorsAndRunTheRace) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    program.terminal().send("12");
    EXPECT_TRUE(program.shows(offscreen(1366, 768, [] {
        scene();
        PRVYTRAKTOR();
        DRUHYTRAKTOR();
    })));
    program.terminal().send("3");
    std::string result;
    ASSERT_TRUE(program.terminal().wait_for(
        [&] { return !(result = text_in_window(program.pixels())).empty(); },
        "the race's result in the window"));
    const auto pixels = program.pixels();
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 1366 + x]; };
    int purple = 0, red = 0;
    for (int x = 300; x < 1340; ++x) {
        purple += at(x, 346) == traktory::kDefaultPalette[kMagenta];
        red += at(x, 421) == traktory::kDefaultPalette[kRed];
    }
    EXPECT_GE(purple, 31) << result;
    EXPECT_GE(red, 31) << result;
    EXPECT_TRUE(program.wait_for_menu());
    program.terminal().send("9");
    EXPECT_EQ(program.terminal().wait_exit().code, 0);
}

}  // namespace
