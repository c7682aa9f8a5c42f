// Keys typed before the program reads them, at the menu or during a race: they wait,
// unechoed, and are handled in order afterwards; an Esc typed on its own stays a key of its
// own however late it is read.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "graph/graph.h"
#include "scene/tractor.h"
#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

struct TypedAheadCase {
    const char* name;
    bool during_race;
    // Sent one after another, 300 ms apart: far enough apart to be keys of their own.
    std::vector<std::string> keys;
    // What the window shows once they are handled; none when the keys end the program.
    void (*picture)();
    // What the console shows of them, line ends as LF.
    std::string lines;
    // What starts the program, with its arguments; with none the test starts it itself.
    std::vector<std::string> launcher = {};
};

void PrintTo(const TypedAheadCase& c, std::ostream* os) {
    *os << c.name;
}

class KeysTypedAhead : public ::testing::TestWithParam<TypedAheadCase> {};

TEST_P(KeysTypedAhead, AreHandledInOrder) {
    REQUIRE_XVFB();
    const auto& c = GetParam();
    Program program(ProgramSetup{.launcher = c.launcher});
    ASSERT_TRUE(program.started());
    auto& t = program.terminal();
    if (c.during_race) {
        ASSERT_TRUE(program.start_race());
    }
    for (const auto& key : c.keys) {
        t.send(key);
        if (c.keys.size() > 1) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    if (c.picture) {
        ASSERT_TRUE(program.shows(offscreen(1366, 768, c.picture)));
        ASSERT_TRUE(program.wait_for_menu());
        t.send("9");
    }
    const auto status = t.wait_exit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    std::string lines = t.output();
    std::erase(lines, '\r');
    EXPECT_NE(lines.find(c.lines), std::string::npos) << lines;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysTypedAhead,
    ::testing::Values(
        // A wrong key and its line, a clear, another wrong key and line, the purple tractor.
        TypedAheadCase{"AtTheMenu",
                       false,
                       {"5\r4x\r1"},
                       [] {
                           scene();
                           ClearDevice();
                           PRVYTRAKTOR();
                       },
                       kWrongChoice + std::string("\n\n")},
        TypedAheadCase{"DuringARace",
                       true,
                       {"5ab\r4"},
                       [] { ClearDevice(); },
                       kWrongChoice + std::string("\nab\n")},
        // Esc: a wrong key and a line; Enter ends the line; 9 ends the program.
        TypedAheadCase{"AnEscDuringARace",
                       true,
                       {"\x1b", "\r", "9"},
                       nullptr,
                       kWrongChoice + std::string("\n\n")},
        // setsid: the terminal is not the program's controlling one, and has no job control.
        TypedAheadCase{"AnEscDuringARaceUnderSetsid",
                       true,
                       {"\x1b", "\r", "9"},
                       nullptr,
                       kWrongChoice + std::string("\n\n"),
                       {"/usr/bin/setsid", "-w"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
