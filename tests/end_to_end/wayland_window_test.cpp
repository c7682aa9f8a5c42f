// The program's window on a Wayland compositor, headless weston: the whole picture as the
// offscreen render draws it, below the title bar libdecor draws (weston draws none), the
// program going on when the compositor dies or wedges under it, and which of Wayland and X11
// a run picks.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "graph/offscreen.h"
#include "scene/landscape.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/program_under_test.h"
#include "tests/support/pty_process.h"
#include "tests/support/weston.h"
#include "tests/support/x11_client.h"
#include "tests/support/xvfb.h"

namespace {

using namespace testing_support;

constexpr int kWidth = 1366, kHeight = 768;

#define REQUIRE_WESTON() REQUIRE_PROGRAMS("weston", "weston-screenshooter")

std::vector<std::string> with(std::vector<std::string> env, const std::vector<std::string>& more) {
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

// Where the picture's top left corner shows: the first pixel of the landscape's sky with
// none of it to its left or above it (a maximized window's picture begins at the output's
// left edge, below the title bar; another window's where the compositor places it).
struct Corner {
    int x = -1, y = -1;
};

Corner picture_corner(const Weston& weston) {
    const traktory::Rgb sky = offscreen(8, 8, scene)[0];
    Corner found;
    wait_patiently(
        [&] {
            const auto shot = weston.screenshot();
            if (!shot) return false;
            auto is_sky = [&](int x, int y) {
                return x >= 0 && y >= 0 && shot->area(x, y, 1, 1)[0] == sky;
            };
            for (int y = 0; y < shot->height && found.y < 0; ++y)
                for (int x = 0; x < shot->width && found.y < 0; ++x)
                    if (is_sky(x, y) && !is_sky(x - 1, y) && !is_sky(x, y - 1)) found = {x, y};
            return found.y >= 0;
        },
        every(std::chrono::milliseconds(50)), "the picture's corner",
        [] { return std::string("no corner of the sky"); }, Where{});
    return found;
}

int rows_above_picture(const Weston& weston) {
    return picture_corner(weston).y;
}

// Waits until the output shows the picture drawn by the calls, in the rows below top.
bool shows_below(const Weston& weston, int top, void (*draw)(), Where where = {}) {
    const int height = kHeight - top;
    return weston.shows(offscreen(kWidth, height, draw), 0, top, kWidth, height, where);
}

TEST(WaylandWindow, ShowsThePictureAsTheOffscreenRenderDoes) {
    REQUIRE_WESTON();
    Weston weston(kWidth, kHeight);
    ASSERT_TRUE(weston.running());
    PtyProcess t({TRAKTORY_BINARY}, weston.client_env());
    ASSERT_TRUE(t.wait_for_text(kMenu[5]));
    const int top = rows_above_picture(weston);
    ASSERT_GT(top, 0) << "no title bar";
    EXPECT_TRUE(shows_below(weston, top, scene));
    ASSERT_TRUE(press_menu_keys(t, "12"));
    EXPECT_TRUE(shows_below(weston, top, scene_with_tractors));
    ASSERT_TRUE(press_menu_keys(t, "4"));
    EXPECT_TRUE(shows_below(weston, top, [] { ClearDevice(); }));
    quits_with_zero(t);
}

// On an output of scale 2 the window's buffer has the output's own pixels: each canvas pixel
// a block of the desktop's scale, lowered as far as the picture needs below the title bar, or
// of the user's.
struct ScaleCase {
    const char* name;
    int width, height, output_scale;  // the output, in the desktop's units
    std::vector<std::string> args;
    int block;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class WaylandWindowScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(WaylandWindowScale, ShowsEachCanvasPixelAsABlockOfTheScale) {
    REQUIRE_WESTON();
    const auto& c = GetParam();
    Weston weston(c.width, c.height, c.output_scale);
    ASSERT_TRUE(weston.running());
    std::vector<std::string> argv{TRAKTORY_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    PtyProcess t(argv, weston.client_env());
    ASSERT_TRUE(t.wait_for_text(kMenu[5]));
    const int top = rows_above_picture(weston);
    // The window's pixels below the title bar, and the canvas in blocks of them.
    const int shown_width = c.width * c.output_scale;
    const int shown_height = c.height * c.output_scale - top;
    const int canvas_width = shown_width / c.block, canvas_height = shown_height / c.block;
    const auto picture = offscreen(canvas_width, canvas_height, scene);
    EXPECT_TRUE(weston.shows(scaled(picture, canvas_width, c.block, shown_width, shown_height), 0,
                             top, shown_width, shown_height));
    quits_with_zero(t);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, WaylandWindowScale,
    ::testing::Values(ScaleCase{"DesktopsScale", 1366, 800, 2, {}, 2},
                      ScaleCase{"DesktopsScaleLowered", 1366, 768, 2, {}, 1},
                      ScaleCase{"UsersScaleOnScaleTwo", 1366, 800, 2, {"--scale", "1"}, 1},
                      ScaleCase{"UsersScaleOnScaleOne", 1366, 768, 1, {"--scale", "2"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Without libdecor's plugin the window has no title bar, and libdecor says nothing of it over
// the menu.
TEST(WaylandWindow, ShowsThePictureWithoutLibdecorsPluginQuietly) {
    REQUIRE_WESTON();
    Weston weston(kWidth, kHeight);
    ASSERT_TRUE(weston.running());
    PtyProcess t({TRAKTORY_BINARY},
                 with(weston.client_env(), {"LIBDECOR_PLUGIN_DIR=/nonexistent"}));
    ASSERT_TRUE(t.wait_for_text(kMenu[5]));
    EXPECT_TRUE(shows_below(weston, 0, scene));
    EXPECT_EQ(t.output().find("plugin"), std::string::npos) << t.output();
    quits_with_zero(t);
}

// A chosen size is the window's where the output holds it, at the place the compositor gives
// it; a larger one shows the chosen canvas resampled to the largest window of its shape that
// fits below the title bar.
struct SizeCase {
    const char* name;
    int width, height;  // chosen
    // Of the window that shows it: the chosen height, where that fits, holds it to the chosen
    // width.
    int least_height;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class WaylandWindowSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WaylandWindowSize, ShowsTheChosenCanvasInTheLargestWindowOfItsShapeThatFits) {
    REQUIRE_WESTON();
    const auto& c = GetParam();
    Weston weston(kWidth, kHeight);
    ASSERT_TRUE(weston.running());
    PtyProcess t(
        {TRAKTORY_BINARY, "--size", std::to_string(c.width) + "x" + std::to_string(c.height)},
        weston.client_env());
    ASSERT_TRUE(t.wait_for_text(kMenu[5]));
    // The window is as wide as the sky's first row.
    const Corner corner = picture_corner(weston);
    ASSERT_GE(corner.y, 0);
    const auto shot = weston.screenshot();
    ASSERT_TRUE(shot);
    const auto top_row = shot->area(corner.x, corner.y, kWidth - corner.x, 1);
    const int width = static_cast<int>(
        std::find_if(top_row.begin(), top_row.end(), [&](auto rgb) { return rgb != top_row[0]; }) -
        top_row.begin());
    const int height = c.height * width / c.width;
    EXPECT_LE(width, c.width);
    EXPECT_GE(height, c.least_height);
    EXPECT_LE(corner.y + height, kHeight);
    // At the chosen size, the canvas itself.
    paint_scene(c.width, c.height);
    const auto expected = traktory::resampled(traktory::graph_surface(), width, height);
    EXPECT_TRUE(weston.shows(expected, corner.x, corner.y, width, height))
        << corner.x << "," << corner.y;
    quits_with_zero(t);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WaylandWindowSize,
                         ::testing::Values(SizeCase{"Fits", 640, 480, 480},
                                           SizeCase{"TooLarge", 2000, 1200, kHeight * 9 / 10 + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The compositor goes away during a race, or stops answering: the race runs to its end on
// the canvas, the menu goes on and 9 ends the program normally.
struct GoneCase {
    const char* name;
    void (*goes)(Weston&);
};

void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.name;
}

class WaylandWindowGone : public ::testing::TestWithParam<GoneCase> {};

TEST_P(WaylandWindowGone, TheProgramGoesOnAndEndsNormally) {
    REQUIRE_WESTON();
    Weston weston(kWidth, kHeight);
    ASSERT_TRUE(weston.running());
    PtyProcess t({TRAKTORY_BINARY}, weston.client_env());
    ASSERT_TRUE(t.wait_for_text(kMenu[5]));
    const int top = rows_above_picture(weston);
    ASSERT_TRUE(shows_below(weston, top, scene));
    const std::size_t before = menus_shown(t);
    t.send("3");
    // The race's first step raises the sun: the lowest row it covered shows the sky.
    ASSERT_TRUE(wait_patiently(
        [&] {
            const auto shot = weston.screenshot();
            return shot && shot->area(kSunX, top + kSunY + kSunRadius - 1, 1, 1)[0] ==
                               traktory::kDefaultPalette[kBlue];
        },
        every(std::chrono::milliseconds(5)), "the race to start",
        [] { return std::string("the sun where it was"); }, Where{}));
    GetParam().goes(weston);
    ASSERT_TRUE(t.wait_for([&] { return menus_shown(t) > before; }, "the menu after the race"));
    ASSERT_TRUE(press_menu_keys(t, "1234"));
    quits_with_zero(t);
    weston.resume();
}

INSTANTIATE_TEST_SUITE_P(Ways, WaylandWindowGone,
                         ::testing::Values(GoneCase{"Killed",
                                                    [](Weston& w) { w.kill_compositor(); }},
                                           GoneCase{"Stopped", [](Weston& w) { w.stop(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Which window system a run picks with a compositor and an X display both there: Wayland,
// unless the terminal is a window on the X display, or the user names one.
struct ChoiceCase {
    const char* name;
    std::vector<std::string> args;
    bool terminal_on_x;  // WINDOWID names the X display's root window
    bool stale_id;       // WINDOWID names no window
    bool on_wayland;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class WaylandWindowChoice : public ::testing::TestWithParam<ChoiceCase> {};

std::string root_window_of(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return "";
    std::string id = std::to_string(DefaultRootWindow(d));
    XCloseDisplay(d);
    return id;
}

TEST_P(WaylandWindowChoice, PicksTheWindowTheTerminalServesBest) {
    REQUIRE_WESTON();
    REQUIRE_XVFB();
    const auto& c = GetParam();
    Weston weston(kWidth, kHeight);
    Xvfb x(kWidth, kHeight);
    ASSERT_TRUE(weston.running() && x.running());
    const std::string id = c.terminal_on_x ? root_window_of(x.display())
                           : c.stale_id    ? "12345"
                                           : "";
    std::vector<std::string> argv{TRAKTORY_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    PtyProcess t(argv, with(weston.client_env(), {"DISPLAY=" + x.display(), "WINDOWID=" + id}));
    ASSERT_TRUE(t.wait_for_text(kMenu[5]));
    if (c.on_wayland) {
        EXPECT_TRUE(shows_below(weston, rows_above_picture(weston), scene));
    } else {
        X11Client client(x.display());
        EXPECT_TRUE(client.find_window("Graph window application").has_value());
    }
    quits_with_zero(t);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, WaylandWindowChoice,
    ::testing::Values(ChoiceCase{"NoXTerminal", {}, false, false, true},
                      ChoiceCase{"XTerminal", {}, true, false, false},
                      ChoiceCase{"StaleWindowId", {}, false, true, true},
                      ChoiceCase{"AskedForX11", {"--window", "x11"}, false, false, false},
                      ChoiceCase{"AskedForWayland", {"--window=wayland"}, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A compositor without the xdg shell (weston's fullscreen shell) is named, and the window
// opens on X11.
TEST(WaylandWindowChoice, ACompositorWithoutTheXdgShellGivesWayToX11) {
    REQUIRE_WESTON();
    REQUIRE_XVFB();
    Weston weston(kWidth, kHeight, 1, {"--shell=fullscreen-shell.so"});
    Xvfb x(kWidth, kHeight);
    ASSERT_TRUE(weston.running() && x.running());
    PtyProcess t({TRAKTORY_BINARY}, with(weston.client_env(), {"DISPLAY=" + x.display()}));
    ASSERT_TRUE(t.wait_for_text(kMenu[5]));
    EXPECT_NE(t.output().find("traktory: the Wayland compositor \"traktory-test\" offers no "
                              "xdg_wm_base, which a window needs (trying X11)\r\n"),
              std::string::npos)
        << t.output();
    X11Client client(x.display());
    EXPECT_TRUE(client.find_window("Graph window application").has_value());
    quits_with_zero(t);
}

}  // namespace
