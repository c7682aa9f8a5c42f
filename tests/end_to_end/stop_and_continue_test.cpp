// Ctrl+Z (or SIGTSTP), then fg, and bg before it under a real shell: before the stop the
// terminal is given back as it was, so the shell gets a sane terminal, and nothing is drawn
// while stopped; on continue the console takes the terminal again, shows again what it
// showed, and goes on where it was.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <thread>

#include "tests/support/running.h"
#include "tests/support/xvfb.h"

namespace {

using namespace testing_support;

struct StopCase {
    const char* name;
    Place place;
    std::vector<void (*)(PtyProcess&)> stops;  // each followed by fg
};

void ctrl_z(PtyProcess& t) {
    t.send("\x1a");
}

void sigtstp(PtyProcess& t) {
    kill(t.pid(), SIGTSTP);
}

// After continuing: the place works as before the stop, the stop's round counted from 0.
bool goes_on(Running& r, Place place, int round) {
    auto& t = r.terminal();
    switch (place) {
        case Place::driver_keys:
        case Place::driver_lines:
            t.send("7");
            // The line's end too, where the next round takes the cursor from.
            return t.wait_for([&] {
                return t.screen().row(1 + round) == "55" && t.screen().cursor_row() == 2 + round &&
                       t.screen().cursor_col() == 0;
            });
        case Place::menu:
            return r.program().wait_for_menu() && r.program().answers_wrong_key("5");
        case Place::line:
            t.send("c\r");
            return r.program().wait_for_menu();
        case Place::race:
            // The race runs to its end.
            return r.program().wait_for_menu() &&
                   t.wait_for([&] { return !text_in_window(r.program().pixels()).empty(); }) &&
                   r.program().answers_wrong_key("5");
    }
    return false;
}

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class StopAndContinue : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopAndContinue, GiveTheShellASaneTerminalAndComeBackAsBefore) {
    const auto& c = GetParam();
    if (runs_the_program(c.place)) REQUIRE_XVFB();
    Running r(c.place, true);
    auto& t = r.terminal();
    const termios before = t.initial_mode();
    ASSERT_TRUE(r.arrived());
    ASSERT_TRUE(keywise(t.mode()));
    for (int round = 0; round < static_cast<int>(c.stops.size()); ++round) {
        const auto shown = t.screen().rows();
        const int row = t.screen().cursor_row(), col = t.screen().cursor_col();
        const std::size_t stopped_at = t.output().size();
        c.stops[round](t);
        ASSERT_TRUE(t.wait_for([&] { return same_mode(t.mode(), before); })) << round;
        ASSERT_TRUE(t.wait_for(
            [&] { return t.output().find(kGiveBackModes, stopped_at) != std::string::npos; }));
        const std::size_t given_back = t.output().find(kGiveBackModes, stopped_at);
        if (r.is_program()) {
            // Stopped: nothing moves while the shell has the terminal.
            const auto still = r.program().pixels();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_EQ(r.program().pixels(), still);
        }
        // The shell writes its lines meanwhile, and sends fg only once it has seen the stop.
        t.screen().feed("\r\n[1]+  Stopped   traktory\r\n$ fg\r\ntraktory\r\n");
        ASSERT_TRUE(t.wait_for([&] { return t.stopped(); })) << round;
        kill(t.pid(), SIGCONT);
        ASSERT_TRUE(t.wait_for([&] { return keywise(t.mode()); })) << round;
        ASSERT_TRUE(t.wait_for([&] { return t.output().rfind(kTakeModes) > given_back; }));
        ASSERT_TRUE(t.wait_for([&] {
            return t.screen().rows() == shown && t.screen().cursor_row() == row &&
                   t.screen().cursor_col() == col;
        })) << t.screen().text();
        if (c.place == Place::line) {
            for (int line = 0; line < kMenuRows; ++line)
                EXPECT_EQ(t.screen().row(line), kMenu[line]);
            EXPECT_EQ(t.screen().row(kMenuRows), kWrongChoice);
            EXPECT_EQ(t.screen().row(kMenuRows + 1), "ab");
            EXPECT_TRUE(t.screen().row(kMenuRows + 2).empty());
            EXPECT_EQ(t.screen().cursor_row(), kMenuRows + 1);
            EXPECT_EQ(t.screen().cursor_col(), 2);
        }
        ASSERT_TRUE(goes_on(r, c.place, round)) << round;
        // Taken again once: a second take would save xterm's Meta mode as the program set it,
        // and the next give-back would leave it on.
        const std::string after_stop = t.output().substr(given_back);
        EXPECT_EQ(after_stop.find(kTakeModes), after_stop.rfind(kTakeModes)) << round;
    }
    if (r.is_program()) {
        quits_with_zero(r.program());
    } else {
        t.send(r.quit_key());
        EXPECT_EQ(t.wait_exit().code, 0);
        EXPECT_TRUE(same_mode(t.mode(), before));
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, StopAndContinue,
                         ::testing::Values(StopCase{"DriverTwiceByCtrlZAndSigtstp",
                                                    Place::driver_keys,
                                                    {ctrl_z, sigtstp}},
                                           StopCase{"ProgramAtTheMenu", Place::menu, {ctrl_z}},
                                           StopCase{"ProgramInALine", Place::line, {ctrl_z}},
                                           StopCase{"ProgramDuringARace", Place::race, {ctrl_z}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under a real interactive shell: Ctrl+Z, bg, fg. In the background the console touches the
// terminal no more: it stops as a job that reads from it would (the shell, told at once with
// set -b, says so), and it writes nothing over the shell's lines; back in the foreground it
// takes the terminal again, shows again what it showed, and takes the next key at once.
struct ShellCase {
    const char* name;
    bool program;          // the program, else the console driver
    const char* command;   // after the binary
    const char* ready;     // what it shows once it waits for keys
    const char* key;       // typed after fg
    const char* answered;  // what it writes for it
    const char* quit;      // what ends it then
};

void PrintTo(const ShellCase& c, std::ostream* os) {
    *os << c.name;
}

class StopAndContinueUnderAShell : public ::testing::TestWithParam<ShellCase> {};

TEST_P(StopAndContinueUnderAShell, StopsInTheBackgroundAndTakesTheTerminalAgainInTheForeground) {
    const auto& c = GetParam();
    if (c.program) REQUIRE_XVFB();
    std::optional<Xvfb> server;
    if (c.program) server.emplace(1366, 768);
    std::vector<std::string> env{"PS1=$ ", "HISTFILE="};
    if (server) env.insert(env.end(), {"DISPLAY=" + server->display(), "XAUTHORITY=/nonexistent"});
    PtyProcess shell({"/bin/bash", "--norc", "--noprofile", "-i"}, env);
    // The next text after a point in the output, and the point after it.
    std::size_t at = 0;
    auto comes = [&](const std::string& text) {
        const bool came = shell.wait_for(
            [&] { return shell.output().find(text, at) != std::string::npos; }, text);
        if (came) at = shell.output().find(text, at) + text.size();
        return came;
    };
    ASSERT_TRUE(comes("$ "));
    shell.send("set -b\r");
    ASSERT_TRUE(comes("$ "));
    shell.send(std::string(c.program ? TRAKTORY_BINARY : CONSOLE_DRIVER) + c.command + "\r");
    ASSERT_TRUE(comes(c.ready));
    ASSERT_TRUE(shell.wait_for([&] { return keywise(shell.mode()); }));
    shell.send("\x1a");
    ASSERT_TRUE(comes("Stopped"));
    ASSERT_TRUE(comes("$ "));
    shell.send("bg\r");
    ASSERT_TRUE(comes("&"));
    const std::size_t in_the_background = at;
    ASSERT_TRUE(comes("Stopped")) << shell.screen().text();
    EXPECT_EQ(shell.output().find(c.ready, in_the_background), std::string::npos);
    EXPECT_EQ(shell.output().find(kTakeModes, in_the_background), std::string::npos);
    shell.send("\rfg\r");
    ASSERT_TRUE(shell.wait_for([&] { return keywise(shell.mode()); }));
    ASSERT_TRUE(comes(c.ready)) << shell.screen().text();
    shell.send(c.key);
    ASSERT_TRUE(comes(c.answered)) << shell.screen().text();
    shell.send(c.quit);
    ASSERT_TRUE(comes("$ "));
    shell.send("exit 0\r");
    EXPECT_EQ(shell.wait_exit().code, 0);
}

INSTANTIATE_TEST_SUITE_P(JobControl, StopAndContinueUnderAShell,
                         ::testing::Values(ShellCase{"DriverReadingKeys", false, " keys", "ready",
                                                     "7", "55", "q"},
                                           ShellCase{"DriverReadingALine", false, " readln",
                                                     "ready", "ab\r", "done", "\x03"},
                                           ShellCase{"ProgramAtTheMenu", true, "", "9) koniec", "5",
                                                     "Nespravna volba", "\r9"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
