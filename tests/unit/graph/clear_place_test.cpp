/*
 * Checks where a frame is put so that it hides as little as possible of the content behind it.
 * Each case gives clear_place a frame, the room it must stay in and the content's rectangles, and
 * compares the result with the expected place. The cases run from a frame that need not move to
 * one for which no place helps.
 */
#include "graph/internal/clear_place.h"

#include <gtest/gtest.h>

namespace traktory {

// googletest finds this by argument-dependent lookup, so a failed comparison prints the corners.
void PrintTo(const Rect& r, std::ostream* out) {
    *out << r.left << "," << r.top << " .. " << r.right << "," << r.bottom;
}

namespace {

struct PlaceCase {
    const char* name;
    Rect frame, room;
    Content content;
    Rect place;
};

// 1366 x 768 and 1920 x 1080 screens with the window maximized below a 19-pixel title bar (the
// track's rows 340 .. 490 at 359 .. 509, the result text at 600, 469), or with a window of its
// own size; an 80 x 24 xterm in its frame, 486 x 341.
constexpr Rect kScreen{0, 0, 1365, 767}, kWideScreen{0, 0, 1919, 1079};
const Content kMaximized{{{0, 359, 1365, 509}}, {{600, 469, 951, 484}}};
const Content kMaximizedWide{{{0, 359, 1919, 509}}, {{600, 469, 951, 484}}};
const Content kOwnSizeAtTheRight{{{554, 496, 1919, 646}}, {{1154, 606, 1505, 621}}};

// CentredItGoesUpOverTheSky: the frame is 341 rows high and the track starts at 359, so its bottom
// moves to 358 and its top to 18; below the track it would end at 850, outside the room. With a
// panel the room starts at 30, so the bottom comes no higher than 370 and covers 12 rows of the
// track.
const PlaceCase kCases[] = {
    {"ClearOfTheTrackItStays", {0, 0, 485, 340}, kScreen, kMaximized, {0, 0, 485, 340}},
    {"CentredItGoesUpOverTheSky", {440, 213, 925, 553}, kScreen, kMaximized, {440, 18, 925, 358}},
    {"LowItGoesDownOverTheGrass",
     {700, 450, 1185, 790},
     kWideScreen,
     kMaximizedWide,
     {700, 510, 1185, 850}},
    {"BesideAWindowOfItsOwnSize",
     {100, 400, 585, 740},
     kWideScreen,
     kOwnSizeAtTheRight,
     {68, 400, 553, 740}},
    {"TooTallItCoversLeastOfTheTrackAndNoneOfTheResult",
     {440, 100, 925, 699},
     kScreen,
     kMaximized,
     {114, 100, 599, 699}},
    {"WhereEveryPlaceCoversTheResultItStays",
     {3, 21, 1364, 744},
     kScreen,
     kMaximized,
     {3, 21, 1364, 744}},
    {"WhereAPanelLeavesNoRoomItCoversLeastOfTheTrack",
     {440, 213, 925, 553},
     {0, 30, 1365, 767},
     kMaximized,
     {440, 30, 925, 370}},
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

class ClearPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ClearPlace, IsTheNearestThatLeavesTheContentInSight) {
    const auto& c = GetParam();
    EXPECT_EQ(clear_place(c.frame, c.room, c.content), c.place);
}

// The case's name becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Frames, ClearPlace, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace traktory
