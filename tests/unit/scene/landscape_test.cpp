/*
 * Paints the landscape on an offscreen surface and compares its pixels with a picture worked out
 * from coordinates. in_sun and in_label say where the disc and the label belong, and the tests
 * combine them with the fixed rows of sky, track and grass. pixel reads the surface that
 * paint_scene set up last, so each test paints before it looks.
 */
#include "scene/landscape.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graph/graph.h"
#include "tests/support/glyphs.h"
#include "tests/support/offscreen_render.h"

namespace {

using testing_support::paint_scene;
using testing_support::pixel;

// Both sides are multiplied by 4 to keep the radius 45.5 in integers. On row 220, column 90 gives
// 4 * 2025 = 8100, within 8281; column 91 gives 8464 and is outside.
bool in_sun(int x, int y) {
    // The disc's pixels: centres inside the circle of radius 45.5 around (45, 220).
    return 4 * ((x - 45) * (x - 45) + (y - 220) * (y - 220)) <= 91 * 91;
}

// Whether "Ciel", written upwards at (maxx - 10, 383) at size 2, sets pixel (x, y).
bool in_label(int maxx, int x, int y) {
    // The label covers 16 columns and 64 rows, two pixels to each cell of the bitmap. This test
    // also keeps the indices below within 8 columns and 32 rows.
    if (x < maxx - 26 || x > maxx - 11 || y < 384 || y > 447) return false;
    return testing_support::kCielUpwards[(y - 384) / 2][(x - (maxx - 26)) / 2] == '#';
}

class Landscape : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Landscape, MatchesThePictureTable) {
    const auto [width, height] = GetParam();
    paint_scene(width, height);
    const int maxx = width - 1;
    EXPECT_EQ(landscape_extent().X, maxx);
    EXPECT_EQ(landscape_extent().Y, height - 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t p = pixel(x, y);
            if (y < 340) {
                if (in_sun(x, y) && y < 210) {
                    ASSERT_EQ(p, kYellow) << x << "," << y;
                } else if (y < 175 || (y < 210 && x > 90)) {
                    ASSERT_EQ(p, kBlue) << x << "," << y;
                } else {
                    // From row 210 on the hills may cover sky and sun, so only the set of possible
                    // colours is checked here. The pixels beside the disc in rows 175 to 209 come
                    // here too.
                    ASSERT_TRUE(p == kBlue || p == kGreen || (p == kYellow && in_sun(x, y)))
                        << x << "," << y;
                }
            } else if (y <= 490) {
                const std::uint8_t strip = in_label(maxx, x, y) ? kRed : kWhite;
                ASSERT_EQ(p, x < maxx - 30 ? kBrown : strip) << x << "," << y;
            } else {
                ASSERT_EQ(p, kGreen) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Landscape,
                         ::testing::Values(std::pair{1366, 768}, std::pair{1024, 600},
                                           std::pair{1920, 1080}, std::pair{800, 480}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence 1366x768.
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

TEST(Landscape, SunIsADiscOfRadius45) {
    paint_scene(1366, 768);
    // The starting values lie outside the area searched, so the first yellow pixel replaces all
    // four.
    int left = 9999, right = -1, top = 9999, bottom = -1;
    for (int y = 0; y < 340; ++y)
        for (int x = 0; x < 200; ++x)
            if (pixel(x, y) == kYellow) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 90);
    EXPECT_EQ(top, 175);
    EXPECT_EQ(bottom, 265);
    for (int y = 175; y <= 265; ++y)
        for (int x = 0; x <= 90; ++x)
            ASSERT_EQ(pixel(x, y) == kYellow, in_sun(x, y)) << x << "," << y;
}

TEST(Landscape, HillsRiseAboveTheTrackFromRow210) {
    paint_scene(1366, 768);
    int top = 9999;
    bool ridge_unbroken = true;
    for (int x = 0; x < 1366; ++x) {
        // The first hill is centred on column 50: the ridge runs from there on.
        if (x >= 50) ridge_unbroken &= pixel(x, 339) == kGreen;
        for (int y = 0; y < 340; ++y)
            if (pixel(x, y) == kGreen) top = std::min(top, y);
    }
    EXPECT_EQ(top, 210);
    EXPECT_TRUE(ridge_unbroken);
}

TEST(Landscape, FinishColumnIsPaintedBrownThenWhite) {
    paint_scene(1366, 768);
    for (int y = 340; y <= 490; ++y) {
        // With maxx 1365 the strip starts at 1365 - 30 = 1335, so 1334 is the last brown column.
        EXPECT_EQ(pixel(1334, y), kBrown);
        EXPECT_EQ(pixel(1335, y), in_label(1365, 1335, y) ? kRed : kWhite);
    }
}

// Grass starts at row 491, below the last row of this surface.
TEST(Landscape, ShortSurfaceShowsNoGrass) {
    paint_scene(640, 480);
    for (int x = 0; x < 640; ++x)
        for (int y = 340; y < 480; ++y) ASSERT_NE(pixel(x, y), kGreen) << x << "," << y;
}

// The label ends on row 447. One row short, it is left out completely instead of being cut off.
TEST(Landscape, LabelNeedsRow447) {
    paint_scene(640, 447);  // last row 446
    for (int y = 340; y < 447; ++y)
        for (int x = 600; x < 640; ++x) ASSERT_NE(pixel(x, y), kRed);
    paint_scene(640, 448);
    EXPECT_TRUE(in_label(639, 613, 444));
    EXPECT_EQ(pixel(613, 444), kRed);
}

}  // namespace
