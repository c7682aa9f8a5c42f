#include "graph/internal/changed_areas.h"

#include <gtest/gtest.h>

#include <vector>

namespace traktory {
namespace {

TEST(ChangedAreas, MergesNeighboursAndKeepsDistantRectanglesApart) {
    ChangedAreas changed;
    changed.add({50, 345, 80, 405});   // a purple rear block
    changed.add({80, 380, 120, 405});  // its hood, touching it
    ASSERT_EQ(changed.rects().size(), 1u);
    EXPECT_EQ(changed.rects()[0], (Rect{50, 345, 120, 405}));
    changed.add({1000, 0, 1010, 10});  // far away: one more rectangle
    EXPECT_EQ(changed.rects().size(), 2u);
    changed.add({50, 420, 120, 490});  // the red lane: little waste between the lanes
    ASSERT_EQ(changed.rects().size(), 2u);
    EXPECT_EQ(changed.rects()[1], (Rect{50, 345, 120, 490}));
}

TEST(ChangedAreas, KeepsAtMostEightRectangles) {
    ChangedAreas changed;
    for (int i = 0; i < 20; ++i) changed.add({i * 100, i * 100, i * 100 + 5, i * 100 + 5});
    EXPECT_LE(changed.rects().size(), ChangedAreas::kMost);
    // Every change is still covered.
    for (int i = 0; i < 20; ++i) {
        bool covered = false;
        for (const Rect& r : changed.rects()) covered |= r.contains(i * 100, i * 100);
        EXPECT_TRUE(covered) << i;
    }
}

TEST(ChangedAreas, ALargeFillTakesTheChangesInsideItAndASmallOneIsPixels) {
    ChangedAreas changed;
    changed.add({10, 10, 20, 20});
    changed.add_fill({0, 0, 199, 199}, 6);  // the changes inside it are no longer needed
    EXPECT_TRUE(changed.rects().empty());
    ASSERT_EQ(changed.fills().size(), 1u);
    changed.add({5, 5, 8, 8});  // painted over the fill: goes out after it, as pixels
    EXPECT_EQ(changed.rects().size(), 1u);
    changed.add_fill({300, 300, 302, 329}, 7);  // an exhaust: pixels, with the rest
    EXPECT_EQ(changed.fills().size(), 1u);
    changed.clear();
    EXPECT_TRUE(changed.empty());
}

TEST(ChangedAreas, AFillOverAKeptRectangleLeavesOnlyItsPartsOutside) {
    struct Case {
        const char* what;
        Rect kept, fill;
        std::vector<Rect> left;
    };
    const Case cases[] = {
        {"the track over the hills at scale 3",
         {85, 210, 1279, 510},
         {0, 340, 1249, 490},
         {{85, 210, 1279, 339}, {85, 491, 1279, 510}, {1250, 340, 1279, 490}}},
        {"across its middle",
         {0, 0, 999, 299},
         {0, 100, 999, 199},
         {{0, 0, 999, 99}, {0, 200, 999, 299}}},
        {"from top to bottom, at its right",
         {0, 0, 999, 299},
         {900, 0, 1099, 299},
         {{0, 0, 899, 299}}},
        {"over a corner",
         {0, 0, 999, 299},
         {500, 200, 1099, 399},
         {{0, 0, 999, 199}, {0, 200, 499, 299}}},
        {"over all of it", {0, 0, 999, 299}, {0, 0, 999, 299}, {}},
        {"beside it", {0, 0, 999, 299}, {0, 300, 999, 499}, {{0, 0, 999, 299}}},
        {"over a strip no larger than the slack",
         {0, 0, 999, 299},
         {0, 296, 999, 499},
         {{0, 0, 999, 299}}},
    };
    for (const Case& c : cases) {
        ChangedAreas changed;
        changed.add(c.kept);
        changed.add_fill(c.fill, 6);
        EXPECT_EQ(changed.rects(), c.left) << c.what;
        EXPECT_EQ(changed.fills().size(), 1u) << c.what;
    }
}

// An ellipse of one colour: rows wide and many enough go as a fill of rows, others as
// pixels; a later fill takes the rows it covers, and the shape once it covers them all.
TEST(ChangedAreas, WideRowsOfOneColourAreAFillAndAFillOverThemTakesThoseItCovers) {
    ChangedAreas changed;
    const std::vector<Rect> hill{{100, 200, 160, 200}, {90, 201, 170, 339}, {95, 340, 165, 400}};
    changed.add_rows({90, 200, 170, 400}, 2, hill);
    ASSERT_EQ(changed.fills().size(), 1u);
    EXPECT_EQ(changed.fills()[0].rows, hill);
    EXPECT_TRUE(changed.rects().empty());

    changed.add_fill({0, 340, 1365, 490}, 6);  // the track over the hill's lower part
    ASSERT_EQ(changed.fills().size(), 2u);
    EXPECT_EQ(changed.fills()[0].rows, (std::vector<Rect>{hill[0], hill[1]}));
    changed.add_fill({0, 0, 1365, 339}, 1);  // the sky over the rest
    ASSERT_EQ(changed.fills().size(), 2u);
    EXPECT_TRUE(changed.fills()[0].rows.empty()) << "the track, filled whole";

    const std::vector<Rect> wheel{{50, 100, 52, 100}, {45, 101, 57, 119}, {50, 120, 52, 120}};
    changed.add_rows({45, 100, 57, 120}, 0, wheel);  // narrow and few pixels: pixels
    std::vector<Rect> thin;                          // 6,000 pixels, but 3 a row: pixels too
    thin.reserve(2000);
    for (int y = 0; y < 2000; ++y) thin.push_back({y % 2, y, y % 2 + 2, y});
    changed.add_rows({0, 0, 3, 1999}, 0, thin);
    EXPECT_EQ(changed.fills().size(), 2u);
    EXPECT_EQ(changed.rects().size(), 2u);
}

// A window that draws no fills takes every change as a few rectangles of pixels: the many
// overlapping hills of a landscape among them.
TEST(ChangedAreas, AsPixelsCoversEveryChangeInAFewRectangles) {
    ChangedAreas changed;
    std::vector<Rect> hills;
    for (int i = 1; i <= 27; ++i) {
        const Rect hill{50 * i - 50, 300, 50 * i + 50, 420};
        hills.push_back(hill);
        changed.add_rows(hill, 2, std::vector<Rect>{hill});
    }
    changed.add({1340, 383, 1355, 446});  // text
    ASSERT_EQ(changed.fills().size(), hills.size());
    const std::vector<Rect> pixels = changed.as_pixels();
    EXPECT_LE(pixels.size(), ChangedAreas::kMost);
    hills.push_back({1340, 383, 1355, 446});
    for (const Rect& change : hills) {
        bool covered = false;
        for (const Rect& r : pixels) covered |= intersect(r, change) == change;
        EXPECT_TRUE(covered) << change.left << ", " << change.top;
    }
}

}  // namespace
}  // namespace traktory
