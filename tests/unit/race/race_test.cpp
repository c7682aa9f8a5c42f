#include "race/race.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "console/null/null_console.h"
#include "graph/graph.h"
#include "runtime/system.h"
#include "tests/support/glyphs.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/race_outcomes.h"

namespace {

using testing_support::kRaceOutcomes;
using testing_support::pixel;
using testing_support::RaceOutcome;

void paint_scene() {
    testing_support::paint_scene(1366, 768);
}

class Race : public ::testing::TestWithParam<RaceOutcome> {};

TEST_P(Race, EndsAsWorkedOutAndWritesItsText) {
    const RaceOutcome expected = GetParam();
    ASSERT_GE(expected.frames, 244);
    paint_scene();
    RandSeed = expected.seed;
    PRETEKY();
    const auto [X, Y, DX, DY] = race_result();
    EXPECT_EQ(X, expected.x);
    EXPECT_EQ(Y, expected.y);
    EXPECT_EQ(DX, expected.dx);
    EXPECT_EQ(DY, expected.dy);
    // The race used two steps a frame: the generator goes on after exactly that many.
    EXPECT_EQ(Random(1 << 30), expected.next_random);

    // The text in black at (600, 450), 16 x 16 pixels a character, on the brown track.
    const std::string text = expected.text;
    ASSERT_GT(std::min(X, Y), 951) << "a tractor stands over the text";
    const int right = 600 + 16 * static_cast<int>(text.size()) - 1;
    for (int y = 450; y <= 465; ++y)
        for (int x = 600; x <= 951; ++x) {
            const int i = (x - 600) / 16;
            const bool set = x <= right &&
                             testing_support::glyph_bit(text[i], (x - 600) % 16 / 2, (y - 450) / 2);
            ASSERT_EQ(pixel(x, y), set ? kBlack : kBrown) << x << "," << y;
        }
    // Both tractors at their final places.
    EXPECT_EQ(pixel(X, 345), kMagenta);
    EXPECT_EQ(pixel(Y, 420), kRed);
    EXPECT_EQ(pixel(X + 61, 360), kLightGrey);
    EXPECT_EQ(pixel(Y + 61, 435), kLightGrey);
}

// Each result once: purple wins, red wins, a draw.
INSTANTIATE_TEST_SUITE_P(Results, Race,
                         ::testing::Values(kRaceOutcomes[0], kRaceOutcomes[1], kRaceOutcomes[5]),
                         [](const auto& info) {
                             const std::string text = info.param.text;
                             return text == "remiza" ? text : text.substr(0, text.find(' '));
                         });

TEST(Race, MovesTheSunAndLeavesBlueSliversOnACleanedSurface) {
    paint_scene();
    ClearDevice();
    RandSeed = 4242;
    PRETEKY();
    // The yellow disc at (47, 216), radius 45.
    for (int y = 150; y < 290; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool sun = 4 * ((x - 47) * (x - 47) + (y - 216) * (y - 216)) <= 91 * 91;
            const bool earlier = 4 * ((x - 45) * (x - 45) + (y - 220) * (y - 220)) <= 91 * 91 ||
                                 4 * ((x - 46) * (x - 46) + (y - 218) * (y - 218)) <= 91 * 91;
            ASSERT_EQ(pixel(x, y), sun ? kYellow : earlier ? kBlue : kBlack) << x << "," << y;
        }
    EXPECT_EQ(pixel(0, 220), kBlue);
    EXPECT_EQ(pixel(45, 265), kBlue);
}

TEST(Race, LeavesBrownBandsOnACleanedSurface) {
    paint_scene();
    ClearDevice();
    RandSeed = 4243;
    PRETEKY();
    // Behind both tractors' final places.
    const RaceResult end = race_result();
    for (int x = 50; x < std::min(end.X, end.Y); x += 37) {
        EXPECT_EQ(pixel(x, 346), kBrown) << x;
        EXPECT_EQ(pixel(x, 440), kBrown) << x;
        EXPECT_EQ(pixel(x, 417), kBlack) << x;
        EXPECT_EQ(pixel(x, 300), kBlack) << x;
    }
    EXPECT_EQ(pixel(49, 346), kBlack);
}

TEST(Race, ASecondRaceStartsAgainAt50) {
    // Seed 777's two races, one generator sequence, worked out as kRaceOutcomes.
    paint_scene();
    RandSeed = 777;
    PRETEKY();
    EXPECT_EQ(race_result().X, 1118);
    PRETEKY();
    EXPECT_EQ(race_result().X, 1249);
    EXPECT_EQ(race_result().Y, 1269);
}

// A whole race, drawn on an offscreen surface, lasts at least its frames' pauses: the time it
// took on the null console and the time that console would have slept. Its seed is one no
// other test here takes: a seed set again to the value it has does not reseed.
TEST(Race, LastsAtLeastItsPauses) {
    using Clock = std::chrono::steady_clock;
    const auto& race = kRaceOutcomes[2];
    paint_scene();
    RandSeed = race.seed;
    traktory::console::null_console() = {};
    const auto start = Clock::now();
    PRETEKY();
    const auto took = Clock::now() - start + traktory::console::null_console().slept;
    EXPECT_GE(took, race.frames * std::chrono::milliseconds(CAS))
        << race.frames << " frames took " << std::chrono::duration<double, std::milli>(took).count()
        << " ms";
}

}  // namespace
