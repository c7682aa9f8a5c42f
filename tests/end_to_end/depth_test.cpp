// The window at every depth an X server offers: the palette's colours, rounded to the
// visual's bits or the nearest a colormap holds, pixel for pixel.

#include <gtest/gtest.h>

#include "graph/graph.h"
#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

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

}  // namespace
