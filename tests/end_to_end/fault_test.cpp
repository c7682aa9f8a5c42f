// Faults the program must survive: its window closed, its X server gone, signals, stops,
// a terminal that ends or a console that fails.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;
using std::chrono::milliseconds;

// True only when both canonical input and echo are off. Either flag alone makes it false, so a
// half-restored mode does not count as the program reading single keys.
bool keywise(const termios& t) {
    return !(t.c_lflag & (ICANON | ECHO));
}

// Ends a test: the program is gone afterwards, so nothing may use its terminal input after this
// call. Xlib's default handlers print "X Error" or "XIO" before they end a process, so neither
// text may appear anywhere in the output since the start.
void quits_with_zero(Program& program) {
    program.terminal().send("9");
    const auto status = program.terminal().wait_exit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(same_mode(program.terminal().mode(), program.terminal().initial_mode()));
    EXPECT_EQ(program.terminal().output().find("X Error"), std::string::npos);
    EXPECT_EQ(program.terminal().output().find("XIO"), std::string::npos);
}

// The parameter is false for the menu and true for a race under way. Tests that use start() call
// it before they disturb the program.
class DuringARace : public ::testing::TestWithParam<bool> {
  protected:
    // Waits for the program's menu and, with the parameter set, starts a race.
    bool start(Program& program) {
        if (!program.started()) return false;
        if (GetParam()) program.start_race();
        return true;
    }
};

TEST_P(DuringARace, WindowClosedByTheUser) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(start(program));
    ASSERT_TRUE(program.close_window());
    ASSERT_TRUE(program.wait_for_menu());
    // The drawing keys, another race among them, are pressed after the window has gone. The wrong
    // key and the clean exit then show that the menu still handles input.
    ASSERT_TRUE(program.press("1234"));
    EXPECT_TRUE(program.answers_wrong_key("5"));
    quits_with_zero(program);
}

TEST_P(DuringARace, XServerGone) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(start(program));
    program.kill_server();
    // The program does not end by itself.
    EXPECT_TRUE(program.terminal().wait_exit(500).timed_out);
    ASSERT_TRUE(program.wait_for_menu(10000));
    ASSERT_TRUE(program.press("1234"));
    EXPECT_TRUE(program.answers_wrong_key("5"));
    quits_with_zero(program);
}

std::string menu_or_race(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Race" : "Menu";
}

// GoogleTest expands this when the tests are initialised, so the DuringARace tests defined further
// down also run with both values.
INSTANTIATE_TEST_SUITE_P(AtTheMenuOrDuringARace, DuringARace, ::testing::Values(false, true),
                         menu_or_race);

// Any text in where other than "readln" or "race" leaves the program at the menu.
struct SignalCase {
    int signal;
    const char* where;  // "menu", "readln" or "race"
};

class Signal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Signal, EndsTheProgramByThatSignalWithTheTerminalAsItWas) {
    REQUIRE_XVFB();
    const auto [signal, where] = GetParam();
    Program program;
    ASSERT_TRUE(program.started());
    auto& t = program.terminal();
    // The conversion to std::string compares the characters; comparing the bare pointers would
    // not.
    if (std::string(where) == "readln") {
        t.send("5ab");
        // No Enter is sent, so the line stays open. Waiting for "ab" on the screen ensures the
        // signal arrives inside the line read and not while the menu is still taking the 5.
        ASSERT_TRUE(t.wait_for([&] { return t.screen().row(7) == "ab"; }));
    } else if (std::string(where) == "race") {
        program.start_race();
    }
    kill(t.pid(), signal);
    const auto status = t.wait_exit();
    // The process must die of the signal itself: an ordinary exit, even with a nonzero code, fails
    // here.
    EXPECT_TRUE(status.signaled);
    EXPECT_EQ(status.signal, signal);
    EXPECT_TRUE(same_mode(t.mode(), t.initial_mode()));
}

INSTANTIATE_TEST_SUITE_P(Faults, Signal,
                         ::testing::Values(SignalCase{SIGINT, "menu"}, SignalCase{SIGINT, "readln"},
                                           SignalCase{SIGINT, "race"}, SignalCase{SIGTERM, "menu"},
                                           SignalCase{SIGTERM, "readln"},
                                           SignalCase{SIGTERM, "race"}, SignalCase{SIGHUP, "menu"},
                                           SignalCase{SIGHUP, "readln"},
                                           SignalCase{SIGHUP, "race"}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             // SIGINT with "readln" becomes "Int_readln". Any signal other than
                             // SIGINT and SIGTERM is named "Hup", so a further signal needs its
                             // own branch to keep the names unique.
                             const int s = info.param.signal;
                             return std::string(s == SIGINT    ? "Int"
                                                : s == SIGTERM ? "Term"
                                                               : "Hup") +
                                    "_" + info.param.where;
                         });

TEST_P(DuringARace, StopAndContinue) {
    REQUIRE_XVFB();
    Program program(1366, 768, true);
    ASSERT_TRUE(start(program));
    auto& t = program.terminal();
    t.send("\x1a");  // Ctrl+Z
    ASSERT_TRUE(t.wait_for([&] { return same_mode(t.mode(), t.initial_mode()); }, 5000));
    // Stopped: nothing moves while the shell has the terminal.
    const auto still = program.pixels();
    // A race that kept running would change the picture between the two captures; at the menu the
    // picture is still anyway.
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_EQ(program.pixels(), still);
    kill(t.pid(), SIGCONT);  // what fg does
    ASSERT_TRUE(t.wait_for([&] { return keywise(t.mode()); }, 5000));
    ASSERT_TRUE(program.wait_for_menu());
    // The result text appears only if the interrupted race goes on to its end after the continue.
    if (GetParam()) {
        EXPECT_TRUE(program.terminal().wait_for(
            [&] { return !text_in_window(program.pixels()).empty(); }, 10000));
    }
    EXPECT_TRUE(program.answers_wrong_key("5"));
    quits_with_zero(program);
}

// The line must end where a command can follow. With "exec" the program replaces the shell, and in
// "printf 5ab | exec" it is the last command of the pipeline, so its exit code is what the test
// receives.
std::vector<std::string> shell(const std::string& line) {
    return {"/bin/sh", "-c", line + " " + TRAKTORY_BINARY};
}

struct ConsoleCase {
    const char* name;
    std::string before_program;  // shell words before the program
    std::string report;
};

class ConsoleFails : public ::testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleFails, EndsWith217AndAOneLineReport) {
    REQUIRE_XVFB();
    Xvfb server(800, 600);
    const auto& c = GetParam();
    PtyProcess p(shell(c.before_program), {"DISPLAY=" + server.display()});
    const auto status = p.wait_exit(10000);
    ASSERT_FALSE(status.timed_out);
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 217);
    // The newline pins the end of the report. Two cases redirect only standard output, so there
    // the report has to reach the terminal another way.
    EXPECT_NE(p.screen().text().find(c.report + "\n"), std::string::npos) << p.screen().text();
    EXPECT_TRUE(same_mode(p.mode(), p.initial_mode()));
}

// In the readln case the pipe delivers 5, a and b and then ends, so input runs out inside an open
// line. Writes to /dev/full fail with "No space left on device".
INSTANTIATE_TEST_SUITE_P(
    Faults, ConsoleFails,
    ::testing::Values(ConsoleCase{"EndOfInputAtTheMenu", "exec < /dev/null",
                                  "Runtime error 217: console input failed: end of input"},
                      ConsoleCase{"EndOfInputInsideReadln", "printf 5ab | exec",
                                  "Runtime error 217: console input failed: end of input"},
                      ConsoleCase{"OutputClosed", "exec >&-",
                                  "Runtime error 217: console output failed: Bad file descriptor"},
                      ConsoleCase{
                          "OutputFull", "exec > /dev/full",
                          "Runtime error 217: console output failed: No space left on device"}),
    [](const ::testing::TestParamInfo<ConsoleCase>& info) { return std::string(info.param.name); });

// Here true means an open line read, not a race, and start() is not used. An ignored signal stays
// ignored across exec, so the trap set in the shell holds for the program.
TEST_P(DuringARace, HangUpEndsWith217WithoutSpinning) {
    REQUIRE_XVFB();
    Xvfb server(800, 600);
    // As under nohup: the hang-up signal is ignored, so the program sees its input end.
    PtyProcess p(shell("trap '' HUP; exec"), {"DISPLAY=" + server.display()});
    ASSERT_TRUE(p.wait_for_text("9) koniec"));
    if (GetParam()) {
        p.send("5ab");
        ASSERT_TRUE(p.wait_for([&] { return p.screen().row(7) == "ab"; }));
    }
    p.hang_up();
    // The bounded wait catches a program that keeps retrying a dead terminal: it would time out
    // instead of exiting.
    const auto status = p.wait_exit(5000);
    ASSERT_FALSE(status.timed_out);
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 217);
}

}  // namespace

namespace {

// Exposures arrive all the time while the race draws: the window thread repaints from the
// backing image under the same lock, and the picture comes out whole.
TEST(Repaint, StormOfExposuresDuringARace) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    auto& t = program.terminal();
    // The menu text is already in the output from the start. Searching from this offset finds only
    // the menu written after the race.
    const std::size_t race_start = t.output().size();
    t.send("3");
    // Strips of the track, where the tractors are drawn, exposed again and again until the
    // race is over and the menu is back.
    int strip = 0;
    ASSERT_TRUE(t.wait_for(
        [&] {
            // Each poll of the condition also causes one exposure. The left edge moves 97 columns
            // a time: 0, 97 and so on to 1164, then 1261 wraps to 61. Strips are 200 wide, so
            // neighbours overlap.
            program.client().clear(program.window().id, (strip++ * 97) % 1200, 340, 200, 151);
            return t.output().find("9) koniec", race_start) != std::string::npos;
        },
        120000));
    // Leaves time for the last exposures to be repainted before the reference picture is taken.
    std::this_thread::sleep_for(milliseconds(100));
    const auto settled = program.pixels();
    EXPECT_FALSE(text_in_window(settled).empty());
    // Clearing the whole window forces a full repaint, which must reproduce the picture left by
    // the storm.
    program.client().clear(program.window().id);
    EXPECT_TRUE(program.shows(settled));
    quits_with_zero(program);
}

}  // namespace
