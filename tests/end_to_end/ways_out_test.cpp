// Every way out gives the terminal back as it was: key 9 (q for the console driver), the
// signals that end a process and Ctrl+C, at the menu, inside a line and during a race. The
// process ends as that way ends it, and the terminal keeps what the program showed last.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/running.h"

namespace {

using namespace testing_support;

struct WayOut {
    const char* name;
    Place place;
    void (*end)(Running&);
    bool exited;  // by exit, with this code; else by this signal
    int code_or_signal;
};

void quit_key(Running& r) {
    r.terminal().send(r.quit_key());
}

void ctrl_c(Running& r) {
    r.terminal().send("\x03");
}

template <int kSignal>
void send_signal(Running& r) {
    kill(r.terminal().pid(), kSignal);
}

// The program's last screen: the menu, or the line that was being typed below it.
bool keeps_the_last_screen(Running& r, Place place) {
    auto& screen = r.terminal().screen();
    if (place != Place::line) return r.program().menu_shown();
    for (int row = 0; row < kMenuRows; ++row)
        if (screen.row(row) != kMenu[row]) return false;
    return screen.row(kMenuRows) == kWrongChoice && screen.row(kMenuRows + 1) == "ab" &&
           screen.cursor_row() == kMenuRows + 1;
}

void PrintTo(const WayOut& c, std::ostream* os) {
    *os << c.name;
}

class WaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, EndAsTheyShouldAndGiveTheTerminalBack) {
    const auto& way = GetParam();
    if (runs_the_program(way.place)) REQUIRE_XVFB();
    Running r(way.place);
    auto& t = r.terminal();
    const termios before = t.initial_mode();
    ASSERT_TRUE(r.arrived());
    EXPECT_EQ(t.output().rfind(kTakeModes, 0), 0u);
    EXPECT_TRUE(keywise(t.mode()));
    way.end(r);
    const auto status = t.wait_exit();
    EXPECT_EQ(status.exited, way.exited);
    EXPECT_EQ(status.signaled, !way.exited);
    EXPECT_EQ(way.exited ? status.code : status.signal, way.code_or_signal);
    EXPECT_NE(t.output().find(kGiveBackModes), std::string::npos);
    EXPECT_TRUE(same_mode(t.mode(), before));
    if (r.is_program()) {
        EXPECT_TRUE(keeps_the_last_screen(r, way.place)) << t.screen().text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WaysOut,
    ::testing::Values(
        WayOut{"DriverQ", Place::driver_keys, quit_key, true, 0},
        WayOut{"DriverSigterm", Place::driver_keys, send_signal<SIGTERM>, false, SIGTERM},
        WayOut{"DriverSigint", Place::driver_keys, send_signal<SIGINT>, false, SIGINT},
        WayOut{"DriverCtrlC", Place::driver_keys, ctrl_c, false, SIGINT},
        WayOut{"DriverSighupInALine", Place::driver_lines, send_signal<SIGHUP>, false, SIGHUP},
        WayOut{"DriverSigquit", Place::driver_keys, send_signal<SIGQUIT>, false, SIGQUIT},
        WayOut{"ProgramKey9", Place::menu, quit_key, true, 0},
        WayOut{"ProgramSigintAtTheMenu", Place::menu, send_signal<SIGINT>, false, SIGINT},
        WayOut{"ProgramSigintInALine", Place::line, send_signal<SIGINT>, false, SIGINT},
        WayOut{"ProgramSigintDuringARace", Place::race, send_signal<SIGINT>, false, SIGINT},
        WayOut{"ProgramSigtermAtTheMenu", Place::menu, send_signal<SIGTERM>, false, SIGTERM},
        WayOut{"ProgramSigtermInALine", Place::line, send_signal<SIGTERM>, false, SIGTERM},
        WayOut{"ProgramSigtermDuringARace", Place::race, send_signal<SIGTERM>, false, SIGTERM},
        WayOut{"ProgramSighupAtTheMenu", Place::menu, send_signal<SIGHUP>, false, SIGHUP},
        WayOut{"ProgramSighupInALine", Place::line, send_signal<SIGHUP>, false, SIGHUP},
        WayOut{"ProgramSighupDuringARace", Place::race, send_signal<SIGHUP>, false, SIGHUP}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
