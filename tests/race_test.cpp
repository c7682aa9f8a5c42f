/*
 * Checks the race against a second calculation of it: simulate() draws from the same kind of
 * generator with the same seed and predicts positions, last steps and result text. The tests then
 * paint an offscreen surface, set RandSeed, run PRETEKY() and compare the globals X, Y, DX and DY
 * and single pixels with the prediction. The surface has to be prepared and the seed set before
 * the race, as it uses both. Two tests clear the surface first, so that only what the race itself
 * paints is left to see.
 */
#include "race.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "font8x8.h"
#include "globals.h"
#include "graph.h"
#include "landscape.h"
#include "system.h"

namespace {

using traktory::graph_surface;

// The race worked out on its own from the generator and the rules.
struct Outcome {
    int frames = 0;
    // x and y are the distances of two tractors along the same direction, not the coordinates of
    // one point.
    std::int32_t x = 50, y = 50, dx = 0, dy = 0;
    std::string text;
};

// Takes the generator by reference, so a second call goes on where the first race stopped.
Outcome simulate(std::mt19937& generator) {
    // Scales a 32-bit number to 0 .. 5 by keeping the high half of the product: 0x80000000 * 6 >>
    // 32 is 3. The 64-bit factor keeps the product from overflowing.
    auto step = [&] { return static_cast<std::int32_t>((std::uint64_t{6} * generator()) >> 32); };
    Outcome o;
    while (o.x < 1266 && o.y < 1266) {
        ++o.frames;
        // The order matters: the first number of a frame belongs to x, the second to y.
        o.dx = step();
        o.dy = step();
        o.x += o.dx;
        o.y += o.dy;
    }
    // The loop ends with at least one tractor at 1266 or beyond. Both get there in the same frame
    // for a draw; otherwise the one that did has won.
    o.text = o.x >= 1266 && o.y >= 1266 ? "remiza"
             : o.x >= 1266              ? "fialovy traktor vyhral"
                                        : "cerveny traktor vyhral";
    return o;
}

Outcome simulate(std::uint32_t seed) {
    std::mt19937 generator(seed);
    return simulate(generator);
}

// Tries seeds from 1 upwards until one gives the wanted result. A text that simulate() never
// produces would keep it searching.
std::uint32_t seed_with(const std::string& text) {
    for (std::uint32_t seed = 1;; ++seed)
        if (simulate(seed).text == text) return seed;
}

void paint_scene() {
    traktory::init_offscreen_graph(1366, 768);
    OBLOHA();
    KOPCE();
    OKOLIE();
}

std::uint8_t at(int x, int y) {
    return graph_surface().at(x, y);
}

class RaceResult : public ::testing::TestWithParam<const char*> {};

TEST_P(RaceResult, EndsAsTheReferenceAndWritesItsText) {
    const std::string text = GetParam();
    const std::uint32_t seed = seed_with(text);
    const Outcome expected = simulate(seed);
    // From 50 to 1266 is 1216, and a frame adds at most 5: 243 frames reach only 1265, so 244 is
    // the least.
    ASSERT_GE(expected.frames, 244);
    paint_scene();
    RandSeed = seed;
    PRETEKY();
    EXPECT_EQ(X, expected.x);
    EXPECT_EQ(Y, expected.y);
    EXPECT_EQ(DX, expected.dx);
    EXPECT_EQ(DY, expected.dy);
    // The race used two steps a frame: the generator goes on after exactly that many.
    std::mt19937 after(seed);
    after.discard(2 * static_cast<unsigned long long>(expected.frames));
    // Such a wide range keeps the top 30 bits of the next number, so a generator one step off
    // would hardly pass unnoticed.
    EXPECT_EQ(Random(1 << 30), static_cast<std::int32_t>((std::uint64_t{1 << 30} * after()) >> 32));

    // The text in black at (600, 450), 16 x 16 pixels a character, on the brown track.
    ASSERT_GT(std::min(X, Y), 951) << "a tractor stands over the text";
    const int right = 600 + 16 * static_cast<int>(text.size()) - 1;
    for (int y = 450; y <= 465; ++y)
        for (int x = 600; x <= 951; ++x) {
            // For "remiza" this index runs past the text, as columns up to 951 are checked for the
            // longest result. The test of x <= right comes first and keeps text[i] from being read
            // there.
            const int i = (x - 600) / 16;
            const bool set =
                x <= right &&
                (traktory::kFont8x8[static_cast<unsigned char>(text[i])][(y - 450) / 2] &
                 (0x80 >> ((x - 600) % 16 / 2)));
            ASSERT_EQ(at(x, y), set ? 0 : 6) << x << "," << y;
        }
    // Both tractors at their final places.
    EXPECT_EQ(at(X, 345), 5);
    EXPECT_EQ(at(Y, 420), 4);
    EXPECT_EQ(at(X + 61, 360), 7);
    EXPECT_EQ(at(Y + 61, 435), 7);
}

INSTANTIATE_TEST_SUITE_P(Results, RaceResult,
                         ::testing::Values("fialovy traktor vyhral", "cerveny traktor vyhral",
                                           "remiza"));

TEST(Race, MovesTheSunAndLeavesBlueSliversOnACleanedSurface) {
    paint_scene();
    ClearDevice();
    RandSeed = 4242;
    PRETEKY();
    // The yellow disc at (47, 216), radius 45.
    for (int y = 150; y < 290; ++y)
        for (int x = 0; x < 100; ++x) {
            // The disc in whole numbers: 4 * d * d <= 91 * 91 means a distance of at most 45.5,
            // the radius and half a pixel.
            const bool sun = 4 * ((x - 47) * (x - 47) + (y - 216) * (y - 216)) <= 91 * 91;
            // The sun's two earlier places, each step one to the right and two up. What they
            // covered and the last disc does not is left blue.
            const bool earlier = 4 * ((x - 45) * (x - 45) + (y - 220) * (y - 220)) <= 91 * 91 ||
                                 4 * ((x - 46) * (x - 46) + (y - 218) * (y - 218)) <= 91 * 91;
            ASSERT_EQ(at(x, y), sun ? 14 : earlier ? 1 : 0) << x << "," << y;
        }
    // This point and the next lie 45 from the first centre but outside the two later discs, so
    // they have to be slivers.
    EXPECT_EQ(at(0, 220), 1);
    EXPECT_EQ(at(45, 265), 1);
}

TEST(Race, LeavesBrownBandsOnACleanedSurface) {
    paint_scene();
    ClearDevice();
    RandSeed = 4243;
    PRETEKY();
    // Behind both tractors' final places.
    for (int x = 50; x < std::min(X, Y); x += 37) {
        EXPECT_EQ(at(x, 346), 6) << x;
        EXPECT_EQ(at(x, 440), 6) << x;
        EXPECT_EQ(at(x, 417), 0) << x;
        EXPECT_EQ(at(x, 300), 0) << x;
    }
    EXPECT_EQ(at(49, 346), 0);
}

TEST(Race, ASecondRaceStartsAgainAt50) {
    paint_scene();
    RandSeed = 777;
    // One generator runs through both simulated races because RandSeed is set once and the second
    // PRETEKY() continues the sequence.
    std::mt19937 generator(777);
    const Outcome first = simulate(generator);
    const Outcome second = simulate(generator);
    PRETEKY();
    EXPECT_EQ(X, first.x);
    PRETEKY();
    EXPECT_EQ(X, second.x);
    EXPECT_EQ(Y, second.y);
}

}  // namespace
