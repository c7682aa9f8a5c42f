#include "graph/internal/resample.h"

#include <gtest/gtest.h>

#include <random>

#include "graph/graph.h"
#include "graph/offscreen.h"
#include "tests/support/offscreen_render.h"

namespace traktory {
namespace {

long light(const std::vector<Rgb>& picture) {
    long sum = 0;
    for (const Rgb& c : picture) sum += c.r + c.g + c.b;
    return sum;
}

struct Sizes {
    int width, height, target_width, target_height;
};
// The landscape's own size on the screens it must fit, a chosen size on a small screen, and
// sizes that share no factor.
constexpr Sizes kSizes[] = {
    {1366, 768, 1024, 576}, {1366, 768, 640, 360}, {800, 600, 640, 480}, {7, 5, 3, 2}, {9, 4, 9, 4},
};

TEST(Resample, AtTheSameSizeShowsEachPixelAsItIs) {
    testing_support::paint_scene(300, 500);
    const Surface& s = graph_surface();
    EXPECT_EQ(resampled(s, 300, 500), testing_support::rgb_of(s));
}

TEST(Resample, EachTargetPixelIsTheAverageOfTheBlockUnderIt) {
    Surface s(4, 2);
    s.pixels = {kWhite, kBlack, kBlue, kBlue,  //
                kBlack, kWhite, kBlue, kRed};
    const Rgb white = kDefaultPalette[kWhite], blue = kDefaultPalette[kBlue],
              red = kDefaultPalette[kRed];
    const std::vector<Rgb> expected{
        {static_cast<std::uint8_t>(white.r / 2), static_cast<std::uint8_t>(white.g / 2),
         static_cast<std::uint8_t>(white.b / 2)},
        {static_cast<std::uint8_t>(red.r / 4), 0, static_cast<std::uint8_t>(blue.b * 3 / 4)}};
    EXPECT_EQ(resampled(s, 2, 1), expected);
}

// The icon's larger sizes: an integer factor shows each pixel as a block, any other blends
// only where a target pixel straddles two.
TEST(Resample, ToALargerSizeShowsEachPixelAsABlock) {
    Surface s(2, 1);
    s.pixels = {kWhite, kBlue};
    const Rgb white = kDefaultPalette[kWhite], blue = kDefaultPalette[kBlue];
    EXPECT_EQ(resampled(s, 4, 2), (std::vector<Rgb>{white, white, blue, blue,  //
                                                    white, white, blue, blue}));
    const Rgb middle{static_cast<std::uint8_t>((white.r + 1) / 2),
                     static_cast<std::uint8_t>((white.g + 1) / 2),
                     static_cast<std::uint8_t>((white.b + blue.b + 1) / 2)};
    EXPECT_EQ(resampled(s, 3, 1), (std::vector<Rgb>{white, middle, blue}));
}

// A line one pixel thin, at every column it can stand in: it never falls between the target's
// pixels, and the picture keeps all its light, only spread.
TEST(Resample, AThinLineAnywhereStaysVisibleAndNoLightIsLost) {
    for (Sizes size : kSizes) {
        size.height = 3, size.target_height = 2;  // rows play no part in a vertical line
        const double ratio = static_cast<double>(size.target_width) / size.width;
        for (int column = 0; column < size.width; ++column) {
            Surface s(size.width, size.height);
            for (int y = 0; y < size.height; ++y) s.row(y)[column] = kWhite;
            const std::vector<Rgb> picture = resampled(s, size.target_width, size.target_height);
            int brightest = 0, lit = 0;
            for (const Rgb& c : picture) {
                brightest = std::max<int>(brightest, c.r);
                lit += c.r > 0;
            }
            ASSERT_GE(brightest, kDefaultPalette[kWhite].r * ratio / 2 - 1)
                << size.width << " to " << size.target_width << ", column " << column;
            // Each lit pixel's three components are rounded by at most a half.
            const double expected = static_cast<double>(light(testing_support::rgb_of(s))) * ratio *
                                    size.target_height / size.height;
            ASSERT_NEAR(static_cast<double>(light(picture)), expected, 1.5 * lit)
                << size.width << " to " << size.target_width << ", column " << column;
        }
    }
}

// A changed rectangle of the surface changes no target pixel outside its target area, which
// holds just the target pixels that lie over some of it.
TEST(Resample, TheTargetAreaOfAChangeHoldsThePixelsOverIt) {
    std::mt19937 random(19);
    for (const Sizes& size : kSizes) {
        const Resample d(size.width, size.height, size.target_width, size.target_height);
        EXPECT_EQ(d.target_area({0, 0, size.width - 1, size.height - 1}),
                  (Rect{0, 0, size.target_width - 1, size.target_height - 1}));
        for (int i = 0; i < 40; ++i) {
            std::uniform_int_distribution<int> column(0, size.width - 1), row(0, size.height - 1);
            const int x0 = column(random), x1 = column(random), y0 = row(random), y1 = row(random);
            const Rect change{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
                              std::max(y0, y1)};
            Surface before(size.width, size.height), after = before;
            for (int y = change.top; y <= change.bottom; ++y)
                for (int x = change.left; x <= change.right; ++x) after.row(y)[x] = kWhite;
            const std::vector<Rgb> a = resampled(before, size.target_width, size.target_height),
                                   b = resampled(after, size.target_width, size.target_height);
            const Rect area = d.target_area(change);
            const auto first_over = [](int from, int length, int target_length) {
                return from * target_length / length;
            };
            const auto last_over = [](int to, int length, int target_length) {
                return ((to + 1) * target_length + length - 1) / length - 1;
            };
            EXPECT_EQ(area, (Rect{first_over(change.left, size.width, size.target_width),
                                  first_over(change.top, size.height, size.target_height),
                                  last_over(change.right, size.width, size.target_width),
                                  last_over(change.bottom, size.height, size.target_height)}));
            // Back from the target area: the surface pixels it shows cover the change.
            const Rect shown = d.source_area(area);
            EXPECT_EQ(intersect(shown, change), change);
            EXPECT_EQ(intersect(d.target_area(shown), area), area);
            for (int y = 0; y < size.target_height; ++y)
                for (int x = 0; x < size.target_width; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y) * size.target_width + x;
                    ASSERT_TRUE(a[at] == b[at] || area.contains(x, y))
                        << size.width << " to " << size.target_width << ": (" << x << ", " << y
                        << ") for a change at " << change.left << "," << change.top << " .. "
                        << change.right << "," << change.bottom;
                }
        }
    }
}

}  // namespace
}  // namespace traktory
