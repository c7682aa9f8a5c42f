// Under a window manager the window opens maximized, its frame taking its part of the
// screen; with a chosen size it opens as a normal window of that client size.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/examples.h"
#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

// Starts a program under openbox once per case and compares the window it gets with what the case
// expects. The client size must fall in the case's ranges, the window's state list must agree with
// its maximized flag, and the pixels must equal the same picture drawn offscreen. The offscreen
// drawing uses the size the window reports, so the comparison holds for whatever height the frame
// leaves. Each run ends with the case's quit key.
struct Range {
    int least, most;
};

struct ManagedCase {
    const char* name;
    ProgramSetup setup;  // under openbox
    // Both ends are inclusive, so equal ends demand an exact size: {800, 800} accepts only 800.
    Range width, height;
    bool maximized;
    // Draws the expected picture offscreen; it has to match what the started program draws.
    void (*picture)();
    const char* quit_key;
};

void PrintTo(const ManagedCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowManager : public ::testing::TestWithParam<ManagedCase> {};

TEST_P(WindowManager, TheWindowTakesItsSizeAndShowsThePicture) {
    REQUIRE_PROGRAMS("Xvfb", "openbox");
    const auto& c = GetParam();
    Program program(c.setup);
    // Fatal, because the checks below read the window of a started program.
    ASSERT_TRUE(program.started());
    const auto& window = program.window();
    EXPECT_GE(window.width, c.width.least);
    EXPECT_LE(window.width, c.width.most);
    EXPECT_GE(window.height, c.height.least);
    EXPECT_LE(window.height, c.height.most);
    const auto states = program.client().states(window.id);
    const std::vector<std::string> maximized{"_NET_WM_STATE_MAXIMIZED_VERT",
                                             "_NET_WM_STATE_MAXIMIZED_HORZ"};
    // One comparison serves both cases: each state must be present when maximized is true and
    // absent when it is false, so a window maximized in one direction only fails either way.
    for (const auto& state : maximized)
        EXPECT_EQ(std::find(states.begin(), states.end(), state) != states.end(), c.maximized)
            << state;
    // A normal window may carry no other state either.
    if (!c.maximized) {
        EXPECT_TRUE(states.empty());
    }
    // The picture is with the server before the program reports to the console.
    EXPECT_EQ(program.pixels(), offscreen(window.width, window.height, c.picture));
    quits_with_zero(program, c.quit_key);
}

// On the 768-row screen the range 601 to 767 makes the frame take at least one row, while the
// width stays the full 1024.
INSTANTIATE_TEST_SUITE_P(Openbox, WindowManager,
                         ::testing::Values(ManagedCase{"MaximizedTheFrameTakesItsPart",
                                                       {.binary = GRAPH_DRIVER,
                                                        .ready = "drawn",
                                                        .width = 1024,
                                                        .height = 768,
                                                        .window_manager = "openbox"},
                                                       {1024, 1024},
                                                       {601, 767},
                                                       true,
                                                       draw_examples,
                                                       "\x04"},
                                           ManagedCase{"AChosenSizeIsNotMaximized",
                                                       {.width = 1920,
                                                        .height = 1080,
                                                        .args = {"--size=800x600"},
                                                        .window_manager = "openbox"},
                                                       {800, 800},
                                                       {600, 600},
                                                       false,
                                                       scene,
                                                       "9"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
