// The user closes the window, at the menu or during a race: the window goes, the program
// draws on into the backing image, its menu works and key 9 ends it normally. The drawing
// library alone, in the graph driver, draws on the same way.

#include <gtest/gtest.h>

#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

struct ClosedCase {
    const char* name;
    ProgramSetup setup;
    bool during_race;
    // Drawing after the close, and whether it went on.
    bool (*draws_on)(Program&);
    const char* quit_key;
};

class WindowClosed : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(WindowClosed, ByTheUserTheProgramDrawsOnAndEndsNormally) {
    REQUIRE_XVFB();
    const auto& c = GetParam();
    Program program(c.setup);
    ASSERT_TRUE(program.started());
    if (c.during_race) {
        ASSERT_TRUE(program.start_race());
    }
    ASSERT_TRUE(program.close_window());
    ASSERT_TRUE(c.draws_on(program));
    quits_with_zero(program, c.quit_key);
}

bool menu_goes_on(Program& program) {
    return program.wait_for_menu() && program.press("1234") && program.answers_wrong_key("5");
}

bool driver_draws_more(Program& program) {
    program.terminal().send("more\n");
    return program.terminal().wait_for_text("drawn more");
}

INSTANTIATE_TEST_SUITE_P(
    Closes, WindowClosed,
    ::testing::Values(ClosedCase{"AtTheMenu", {}, false, menu_goes_on, "9"},
                      ClosedCase{"DuringARace", {}, true, menu_goes_on, "9"},
                      ClosedCase{
                          "DrawingLibraryAlone",
                          {.binary = GRAPH_DRIVER, .ready = "drawn", .width = 800, .height = 640},
                          false,
                          driver_draws_more,
                          "\x04"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
