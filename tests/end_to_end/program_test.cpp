// The program itself: its console menu in a pseudo-terminal, its window on a private X server.

#include <gtest/gtest.h>

#include <algorithm>

#include "graph/graph.h"
#include "scene/tractor.h"
#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

// Each round starts a fresh program on a screen of another size, and the expected picture is
// rendered at that same size, so a landscape laid out for one fixed size would fail the other
// round.
TEST(Program, ShowsTheMenuAndTheLandscape) {
    REQUIRE_XVFB();
    for (const auto& [width, height] : {std::pair{1366, 768}, std::pair{1024, 600}}) {
        Program program(width, height);
        ASSERT_TRUE(program.started());
        // The menu's last line end may still be on its way when its text has come.
        EXPECT_TRUE(program.wait_for_menu()) << program.terminal().screen().text();
        // The menu leaves the cursor at the start of row 6, just where a wrong key's message is
        // looked for below.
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

TEST(Program, KeyFourClearsTheWindow) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    program.terminal().send("4");
    EXPECT_TRUE(program.shows(offscreen(1366, 768, [] { ClearDevice(); })));
    EXPECT_TRUE(program.wait_for_menu());
}

// Every round runs in the same program: a wrong key puts its message on row 6, a line is then read
// on row 7, and Enter brings the menu back.
TEST(Program, WrongKeysAskForALine) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    auto& t = program.terminal();
    // The escape sequences are the up arrow and F1. Each leaves one character at the head of the
    // line: H is 72 and ; is 59, the DOS scan codes of those keys.
    const struct {
        std::string key;
        std::string echo;
    } keys[] = {{"5", ""}, {"x", ""}, {"\r", ""}, {"\x1b[A", "H"}, {"\x1bOP", ";"}};
    for (const auto& k : keys) {
        t.send(k.key);
        ASSERT_TRUE(t.wait_for([&] { return t.screen().row(6) == "Nespravna volba"; }));
        ASSERT_TRUE(t.wait_for([&] { return t.screen().row(7) == k.echo; }));
        t.send("ab");
        // What is typed joins the leftover character, so the up arrow's round shows "Hab" and the
        // round of "5" just "ab".
        ASSERT_TRUE(t.wait_for([&] { return t.screen().row(7) == k.echo + "ab"; }));
        t.send("\r");
        // Without this wait the next round could match the old message still on row 6.
        ASSERT_TRUE(program.wait_for_menu());
    }
}

TEST(Program, KeysTypedAheadAreHandledInOrder) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    // In order: 5 is wrong and Enter ends its line, 4 clears, x is wrong and Enter ends its line,
    // 1 draws. Were 1 handled before 4, the tractor would be wiped.
    program.terminal().send("5\r4x\r1");
    EXPECT_TRUE(program.shows(offscreen(1366, 768, [] {
        scene();
        ClearDevice();
        PRVYTRAKTOR();
    })));
    EXPECT_TRUE(program.wait_for_menu());
}

TEST(Program, KeyNineEndsWithTheTerminalAsItWas) {
    REQUIRE_XVFB();
    Program program;
    const termios before = program.terminal().initial_mode();
    ASSERT_TRUE(program.started());
    program.terminal().send("9");
    const auto status = program.terminal().wait_exit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(same_mode(program.terminal().mode(), before));
    // The program has ended, so the menu is checked at once rather than waited for.
    EXPECT_TRUE(program.menu_shown());
    EXPECT_EQ(program.terminal().screen().cursor_row(), 6);
}

TEST(Program, GoesOnAfterTheWindowWasClosed) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.close_window());
    auto& t = program.terminal();
    // These keys draw and clear with no window left. Keys are handled in order, so the message for
    // the 5 sent next shows that the program got through them.
    t.send("124");
    t.send("5");
    ASSERT_TRUE(t.wait_for([&] { return t.screen().row(6) == "Nespravna volba"; }));
    t.send("\r9");
    const auto status = t.wait_exit();
    EXPECT_EQ(status.code, 0);
    // Xlib's default error handler begins its message with these words.
    EXPECT_EQ(t.output().find("X Error"), std::string::npos);
}

TEST(Program, WithoutADisplayEndsWithCodeOneAndNoMenu) {
    PtyProcess p({TRAKTORY_BINARY}, {"DISPLAY=:9876"});
    const auto status = p.wait_exit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 1);
    EXPECT_NE(p.screen().text().find(
                  "Error: Not in graphics mode (use InitGraph and test GraphResult afterwards)"),
              std::string::npos);
    // Searches everything the program wrote, not just the final screen, so a menu that was cleared
    // again would still be found.
    EXPECT_EQ(p.output().find("menu"), std::string::npos);
}

TEST(Program, KeysOneTwoThreeDrawTheTractorsAndRunTheRace) {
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
    // Polls the window until text can be read in it; the text is kept to explain a failed count
    // below.
    ASSERT_TRUE(program.terminal().wait_for(
        [&] { return !(result = text_in_window(program.pixels())).empty(); }, 30000));
    const auto pixels = program.pixels();
    // Pixels lie row by row: x 300 on row 346 is index 346 * 1366 + 300 = 472936.
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 1366 + x]; };
    int purple = 0, red = 0;
    // Counts matching pixels along one row for each colour, over the 1040 columns from 300 to
    // 1339.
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

namespace {

using testing_support::PtyProcess;

// What the shell line prints of the program (the program's name replaced by $T), and its
// exit code.
std::pair<std::string, int> shell(const std::string& line) {
    // The shell expands $T from the environment. No X server is expected on the display, so the
    // options must be dealt with before a window is opened.
    PtyProcess p({"/bin/sh", "-c", line}, {std::string("T=") + TRAKTORY_BINARY, "DISPLAY=:9876"});
    const auto status = p.wait_exit();
    return {p.screen().text(), status.code};
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndEndWithZero) {
    const auto [help, help_code] = shell("$T --help 2>/dev/null");
    EXPECT_EQ(help_code, 0);
    EXPECT_EQ(
        help.rfind("usage: traktory [--size WIDTHxHEIGHT] [--scale N] [--help] [--version]\n", 0),
        0u)
        << help;
    EXPECT_NE(help.find("--scale N"), std::string::npos);
    // Compares the whole text, so any extra output fails too.
    EXPECT_EQ(shell("$T --version 2>/dev/null"),
              (std::pair<std::string, int>{"traktory 1.0.0\n", 0}));
}

TEST(CommandLine, AMistakeIsOneLineAndTheUsageOnStandardErrorWithCodeTwo) {
    for (const char* args : {"--bogus", "stray", "--scale 0", "--size 10"}) {
        // The order of the redirections matters: standard error is first pointed at the terminal,
        // then standard output is discarded. Swapped, both would be lost.
        const auto [text, code] = shell(std::string("$T ") + args + " 2>&1 >/dev/null");
        EXPECT_EQ(code, 2) << args;
        EXPECT_EQ(text.rfind("traktory: ", 0), 0u) << text;
        EXPECT_NE(text.find("\nusage: traktory "), std::string::npos) << text;
        // Two line ends: the mistake and a single usage line, without the rest of the help.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
        // Nothing on standard output.
        EXPECT_EQ(shell(std::string("$T ") + args + " 2>/dev/null").first.find_first_not_of('\n'),
                  std::string::npos)
            << args;
    }
}

}  // namespace
