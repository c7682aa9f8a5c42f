// The window goes away under the program, at the menu or during a race: the user closes it,
// the X server is killed, or the server stops (as a wedged server, or one stopped with
// SIGSTOP). The program does not end by itself, draws on into the backing image, its menu
// works and key 9 ends it normally; the drawing library alone, in the graph driver, draws on
// the same way. The program never waits on a stopped server without a bound: one that goes
// on within the program's patience (3 s) just catches up; one that stays stopped longer is
// sent nothing more until it goes on, and then shows the picture as it is drawn from then on;
// one stopped at the end is left after the patience.
// The connection to a server that is gone is left alone, and is not lost memory.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "graph/graph.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/program_under_test.h"
#include "tests/support/sanitizers.h"

namespace {

using namespace testing_support;
using std::chrono::milliseconds;

// One way for the window to go: what makes it go, what shows the program going on without
// it, and how the program ends.
struct Way {
    void (*goes)(Program&, bool during_race);
    void (*goes_on)(Program&, bool during_race);
    void (*ends)(Program&);
};

struct GoneCase {
    const char* name;
    ProgramSetup setup;
    bool during_race;
    Way way;
};

void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowGone : public ::testing::TestWithParam<GoneCase> {};

TEST_P(WindowGone, TheProgramGoesOnAndEndsNormally) {
    REQUIRE_XVFB();
    const auto& c = GetParam();
    Program program(c.setup);
    ASSERT_TRUE(program.started());
    if (c.during_race) {
        ASSERT_TRUE(program.start_race());
    }
    ASSERT_NO_FATAL_FAILURE(c.way.goes(program, c.during_race));
    ASSERT_NO_FATAL_FAILURE(c.way.goes_on(program, c.during_race));
    c.way.ends(program);
}

void close_window(Program& program, bool) {
    ASSERT_TRUE(program.close_window());
}

void kill_server(Program& program, bool) {
    program.kill_server();
}

void stop_server(Program& program, bool) {
    program.stop_server();
}

// A server stopped for less than the program's patience (3 s): what was drawn meanwhile waits.
void stop_server_briefly(Program& program, bool during_race) {
    program.stop_server();
    if (!during_race) program.terminal().send("4");
    std::this_thread::sleep_for(milliseconds(1500));
    program.continue_server();
}

// A server stopped for longer than the program's patience, during a race, which meanwhile
// has more to send than the connection holds.
void stop_server_a_while(Program& program, bool) {
    program.stop_server();
    std::this_thread::sleep_for(milliseconds(4000));
    program.continue_server();
}

void menu_goes_on(Program& program, bool) {
    ASSERT_TRUE(program.wait_for_menu() && program.press("1234") && program.answers_wrong_key("5"));
}

void driver_draws_more(Program& program, bool) {
    program.terminal().send("more\n");
    ASSERT_TRUE(program.terminal().wait_for_text("drawn more"));
}

void menu_goes_on_and_on(Program& program, bool) {
    // The program does not end by itself.
    EXPECT_TRUE(program.terminal().wait_exit(milliseconds(500)).timed_out);
    ASSERT_TRUE(program.wait_for_menu());
    ASSERT_TRUE(program.press("1234"));
    EXPECT_TRUE(program.answers_wrong_key("5"));
}

// What was drawn while the server stood still shows once it goes on.
void window_catches_up(Program& program, bool during_race) {
    ASSERT_TRUE(program.wait_for_menu());
    if (during_race) {
        ASSERT_TRUE(program.press("4"));
    }
    EXPECT_TRUE(program.shows(offscreen(1366, 768, [] { ClearDevice(); })));
}

// After the patience the window counts as lost, and the menu, the drawing into the backing
// image and key 9 go on without it.
void menu_goes_on_without_the_window(Program& program, bool during_race) {
    if (during_race) {
        ASSERT_TRUE(program.wait_for_menu());
        ASSERT_TRUE(program.press("1234"));
        EXPECT_TRUE(program.answers_wrong_key("5"));
    } else {
        // Closing the window waits on the server too, but not for ever.
        ASSERT_TRUE(program.press("4"));
    }
}

void quits(Program& program) {
    quits_with_zero(program);
}

void driver_quits(Program& program) {
    quits_with_zero(program, "\x04");
}

void quits_with_the_server_stopped(Program& program) {
    auto& t = program.terminal();
    t.send("9");
    const auto status = t.wait_exit();
    program.continue_server();
    ASSERT_FALSE(status.timed_out);
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(same_mode(t.mode(), t.initial_mode()));
}

constexpr Way kClosed{close_window, menu_goes_on, quits};
constexpr Way kServerKilled{kill_server, menu_goes_on_and_on, quits};
constexpr Way kServerStoppedBriefly{stop_server_briefly, window_catches_up, quits};
constexpr Way kServerStoppedAWhile{stop_server_a_while, window_catches_up, quits};
constexpr Way kServerStoppedForGood{stop_server, menu_goes_on_without_the_window,
                                    quits_with_the_server_stopped};

const ProgramSetup kGraphDriver{
    .binary = GRAPH_DRIVER, .ready = "drawn", .width = 800, .height = 640};

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowGone,
    ::testing::Values(GoneCase{"ClosedAtTheMenu", {}, false, kClosed},
                      GoneCase{"ClosedDuringARace", {}, true, kClosed},
                      GoneCase{"ClosedUnderTheDrawingLibraryAlone",
                               kGraphDriver,
                               false,
                               {close_window, driver_draws_more, driver_quits}},
                      GoneCase{"ServerKilledAtTheMenu", {}, false, kServerKilled},
                      GoneCase{"ServerKilledDuringARace", {}, true, kServerKilled},
                      GoneCase{"ServerStoppedBrieflyAtTheMenu", {}, false, kServerStoppedBriefly},
                      GoneCase{"ServerStoppedBrieflyDuringARace", {}, true, kServerStoppedBriefly},
                      GoneCase{"ServerStoppedAWhileDuringARace", {}, true, kServerStoppedAWhile},
                      GoneCase{"ServerStoppedForGoodAtTheMenu", {}, false, kServerStoppedForGood},
                      GoneCase{"ServerStoppedForGoodDuringARace", {}, true, kServerStoppedForGood}),
    [](const auto& info) { return std::string(info.param.name); });

// Under valgrind: the connection left alone stays reachable until the end, so nothing is
// definitely lost.
TEST(WindowGone, ServerKilledLosesNoMemory) {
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
    ASSERT_TRUE(p.wait_for_text(kLastMenuLine)) << p.screen().text();
    server.kill_server();
    // The window thread sees the server gone and leaves the connection.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    p.send("9");
    const auto status = p.wait_exit();
    ASSERT_FALSE(status.timed_out);
    EXPECT_EQ(status.code, 0) << p.output();
}

}  // namespace
