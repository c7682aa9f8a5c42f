// The window at a chosen size: a normal window of that client size on a larger screen, the
// largest window of its shape that fits on a smaller one.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "graph/graph.h"
#include "graph/internal/resample.h"
#include "graph/internal/window_backend.h"
#include "graph/offscreen.h"
#include "scene/tractor.h"
#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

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

class ChosenSize : public ::testing::TestWithParam<SmallScreen> {};

// A chosen size the screen has no room for: the largest window of its shape that fits,
// showing the whole surface resampled as the offscreen render is, and after a race its
// result text as the offscreen render resampled shows it.
TEST_P(ChosenSize, OnASmallScreenShowsTheWholeSurfaceInTheLargestWindowThatFits) {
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

INSTANTIATE_TEST_SUITE_P(Screens, ChosenSize,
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

}  // namespace
