// The window on the displays users have: every depth an X server offers, a high-resolution
// screen with a scale, a chosen size, and the keyboard left with the terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "graph/graph.h"
#include "graph/internal/resample.h"
#include "graph/internal/window_backend.h"
#include "graph/offscreen.h"
#include "scene/tractor.h"
#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

void scene_with_tractors() {
    scene();
    PRVYTRAKTOR();
    DRUHYTRAKTOR();
}

class Depth : public ::testing::TestWithParam<int> {};

// Each palette component rounded to the visual's bits, or the nearest colour a colormap
// holds: mapped back to the palette, the picture is the offscreen one, pixel for pixel.
TEST_P(Depth, ShowsThePaletteColoursPixelForPixel) {
    REQUIRE_XVFB();
    Program program(ProgramSetup{.width = 1024, .height = 600, .depth = GetParam()});
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(program.shows_in_palette(offscreen(1024, 600, scene)));
    ASSERT_TRUE(program.press("12"));
    EXPECT_TRUE(program.shows_in_palette(offscreen(1024, 600, scene_with_tractors)));
    // A repaint from the backing image is the same picture.
    program.client().clear(program.window().id);
    EXPECT_TRUE(program.shows_in_palette(offscreen(1024, 600, scene_with_tractors)));
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, Depth, ::testing::Values(8, 15, 16, 24, 30),
                         [](const auto& info) { return std::to_string(info.param) + "Bits"; });

// Another client holds every free cell of the shared colormap: the program takes the
// nearest colours the colormap holds.
TEST(Depth, EightBitsWithAFullColormapShowTheNearestColours) {
    REQUIRE_XVFB();
    int taken = 0;
    Program program(ProgramSetup{
        .width = 800, .height = 600, .depth = 8, .before_start = [&](X11Client& client) {
            taken = client.fill_colormap_near_palette();
        }});
    EXPECT_GT(taken, 100);
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(program.shows_in_palette(offscreen(800, 600, scene)));
    // The sky is not the palette's blue itself, which no cell held, but a colour near it.
    EXPECT_NE(program.pixels()[10 * 800 + 400], traktory::kDefaultPalette[kBlue]);
}

TEST(Depth, ThirtyBitsShowTheSkyAtFullStrength) {
    REQUIRE_XVFB();
    Program program(ProgramSetup{.width = 800, .height = 600, .depth = 30});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.shows_in_palette(offscreen(800, 600, scene)));
    const auto sky = program.pixels()[10 * 800 + 400];
    EXPECT_EQ(sky, (traktory::Rgb{0, 0, 168}));
}

struct ScaleCase {
    const char* name;
    std::vector<std::string> args, env;
    int scale;
};

class Scale : public ::testing::TestWithParam<ScaleCase> {};

// A 4K screen at scale 2: the program draws on 1920 x 1080, each pixel a 2 x 2 block.
TEST_P(Scale, ShowsEachSurfacePixelAsABlock) {
    REQUIRE_XVFB();
    const auto& c = GetParam();
    Program program(ProgramSetup{.width = 3840, .height = 2160, .args = c.args, .env = c.env});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.window().width, 3840);
    const int width = 3840 / c.scale, height = 2160 / c.scale;
    EXPECT_TRUE(program.shows(scaled(offscreen(width, height, scene), width, c.scale, 3840, 2160)));
    program.client().clear(program.window().id, 101, 333, 77, 55);
    EXPECT_TRUE(program.shows(scaled(offscreen(width, height, scene), width, c.scale, 3840, 2160)));
}

INSTANTIATE_TEST_SUITE_P(
    HiDpi, Scale,
    ::testing::Values(ScaleCase{"Option", {"--scale", "2"}, {}, 2},
                      ScaleCase{"Desktop", {}, {"GDK_SCALE=2"}, 2},
                      ScaleCase{"OptionOverDesktop", {"--scale=3"}, {"GDK_SCALE=2"}, 3},
                      ScaleCase{"UnusableDesktopScale", {}, {"GDK_SCALE=huge"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A chosen size on a larger screen: the picture the landscape was drawn for, and the race
// ends at the finish strip.
TEST(ChosenSize, OpensANormalWindowOfThatClientSize) {
    REQUIRE_XVFB();
    Program program(ProgramSetup{.width = 1920, .height = 1080, .args = {"--size", "1366x768"}});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.window().width, 1366);
    EXPECT_EQ(program.window().height, 768);
    EXPECT_TRUE(program.shows(offscreen(1366, 768, scene)));
    ASSERT_TRUE(program.press("3"));
    const auto pixels = program.pixels();
    EXPECT_FALSE(text_in_window(pixels).empty());
    // The winner's front (x0 + 70) ends in columns 1336 .. 1340, inside the strip.
    int front = 0;
    for (int x = 1300; x < 1366; ++x)
        for (int y : {382, 457})
            if (pixels[static_cast<std::size_t>(y) * 1366 + x] ==
                    traktory::kDefaultPalette[kMagenta] ||
                pixels[static_cast<std::size_t>(y) * 1366 + x] == traktory::kDefaultPalette[kRed])
                front = std::max(front, x);
    EXPECT_GE(front, 1336);
    EXPECT_LE(front, 1340);
}

struct SmallScreen {
    int width, height;
    int chosen_width, chosen_height;  // --size
    const char* manager;              // "" for none
};

void PrintTo(const SmallScreen& s, std::ostream* out) {
    *out << "--size " << s.chosen_width << "x" << s.chosen_height << " on " << s.width << " x "
         << s.height << (*s.manager ? " under " : " without a window manager") << s.manager;
}

// A race's result text, as the race writes it into the red lane, which the figures erased
// on their way have swept brown (over a narrow surface's finish strip too).
void write_result(const char* text) {
    SetFillStyle(kSolidFill, kBrown);
    Bar(kStartLine, kRedLane, 1266 + 30, kRedLane + 60);
    SetTextStyle(kSmallFont, kHorizontal, 2);
    SetColor(kBlack);
    OutTextXY(600, 450, text);
}

class ChosenSizeOnASmallScreen : public ::testing::TestWithParam<SmallScreen> {};

// A chosen size the screen has no room for: the largest window of its shape that fits,
// showing the whole surface resampled as the offscreen render is, and after a race its
// result text as the offscreen render resampled shows it.
TEST_P(ChosenSizeOnASmallScreen, ShowsTheWholeSurfaceInTheLargestWindowThatFits) {
    const SmallScreen& screen = GetParam();
    if (*screen.manager) REQUIRE_PROGRAMS("Xvfb", screen.manager);
    REQUIRE_XVFB();
    const int w = screen.chosen_width, h = screen.chosen_height;
    Program program(ProgramSetup{.width = screen.width,
                                 .height = screen.height,
                                 .args = {"--size", std::to_string(w) + "x" + std::to_string(h)},
                                 .window_manager = screen.manager});
    ASSERT_TRUE(program.started());
    // The size the window manager settled on: one that fits the screen, showing the whole
    // surface resampled to it.
    paint_scene(w, h);
    std::optional<WindowInfo> window;
    std::vector<traktory::Rgb> shown;
    ASSERT_TRUE(wait_patiently(
        [&] {
            window = program.client().find_window(traktory::kWindowTitle);
            if (!window || window->width > screen.width || window->height > screen.height)
                return false;
            shown = program.client().pixels(window->id, window->width, window->height);
            return shown ==
                   traktory::resampled(traktory::graph_surface(), window->width, window->height);
        },
        every(std::chrono::milliseconds(20)),
        "the window to settle on a size that fits, showing the whole surface",
        [&] {
            return window ? std::to_string(window->width) + " x " + std::to_string(window->height) +
                                ": " +
                                difference(shown,
                                           traktory::resampled(traktory::graph_surface(),
                                                               window->width, window->height),
                                           window->width)
                          : std::string("no window");
        },
        Where{}));
    const int width = window->width, height = window->height;
    EXPECT_LE(width, screen.width);
    EXPECT_LE(height, screen.height);
    // One side fills its room and the shape is kept, but for the rounding of the other side.
    EXPECT_LT(std::abs(width * h - height * w), std::max(w, h));
    if (!*screen.manager) {
        EXPECT_TRUE(width == screen.width || height == screen.height);
    }

    ASSERT_TRUE(program.press("3"));
    const traktory::Resample resample(w, h, width, height);
    const traktory::Rect text_box = resample.target_area({600, 450, 951, 465});
    shown = program.client().pixels(window->id, width, height);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(width) * height);
    const auto shows_text = [&](void (*write)()) {
        paint_scene(w, h);
        write();
        const auto expected = traktory::resampled(traktory::graph_surface(), width, height);
        for (int y = text_box.top; y <= text_box.bottom; ++y)
            for (int x = text_box.left; x <= text_box.right; ++x)
                if (shown[static_cast<std::size_t>(y) * width + x] !=
                    expected[static_cast<std::size_t>(y) * width + x])
                    return false;
        return true;
    };
    EXPECT_TRUE(shows_text([] { write_result("fialovy traktor vyhral"); }) ||
                shows_text([] { write_result("cerveny traktor vyhral"); }) ||
                shows_text([] { write_result("remiza"); }));
}

INSTANTIATE_TEST_SUITE_P(Screens, ChosenSizeOnASmallScreen,
                         ::testing::Values(SmallScreen{1024, 768, 1366, 768, ""},
                                           SmallScreen{1024, 768, 1366, 768, "openbox"},
                                           SmallScreen{640, 480, 800, 600, ""},
                                           SmallScreen{640, 480, 1366, 768, "openbox"}),
                         [](const auto& info) {
                             const SmallScreen& s = info.param;
                             return std::to_string(s.chosen_width) + "x" +
                                    std::to_string(s.chosen_height) + "On" +
                                    std::to_string(s.width) + "x" + std::to_string(s.height) +
                                    (*s.manager ? "Under" + std::string(s.manager) : "");
                         });

// The window never takes the keyboard: what a user types keeps reaching the terminal.
TEST(Focus, StaysWithTheTerminalTheProgramWasStartedIn) {
    REQUIRE_PROGRAMS("Xvfb", "openbox", "xterm", "xdotool");
    Xvfb server(1366, 768);
    ASSERT_TRUE(server.running());
    const std::string display = "DISPLAY=" + server.display();
    PtyProcess manager({"/bin/sh", "-c", "exec openbox"}, {display});
    X11Client client(server.display());
    ASSERT_TRUE(client.wait_for_window_manager());
    PtyProcess terminal(
        {"/bin/sh", "-c",
         std::string("exec xterm -geometry 80x24+0+0 -title terminal -e ") + TRAKTORY_BINARY},
        {display});
    const auto xterm = client.find_window("terminal");
    ASSERT_TRUE(xterm) << terminal.output();
    const auto window = client.find_window(traktory::kWindowTitle);
    ASSERT_TRUE(window);
    // The terminal stands in front of the window's top left corner.
    constexpr int kBelowTheTerminal = 400;
    ASSERT_TRUE(client.wait_for_rows(window->id, window->width, window->height,
                                     offscreen(window->width, window->height, scene),
                                     kBelowTheTerminal));
    EXPECT_TRUE(client.has_focus_within(xterm->id));
    // Key 4, typed on the keyboard, clears the window.
    ASSERT_TRUE(xdotool(server.display(), "type --delay 50 4"));
    EXPECT_TRUE(client.wait_for_rows(
        window->id, window->width, window->height,
        offscreen(window->width, window->height, [] { ClearDevice(); }), kBelowTheTerminal));
    EXPECT_TRUE(client.has_focus_within(xterm->id));
    ASSERT_TRUE(xdotool(server.display(), "type --delay 50 9"));
    EXPECT_TRUE(terminal.wait_exit().exited);
}

}  // namespace
