/*
 * Checks the arithmetic between a window's client area and the canvas it shows, mostly through
 * tables with one named row per case. The tables follow the course of a window: the client size a
 * chosen window gets in its room, the scale and canvas settled from that client, then areas mapped
 * from canvas to window and back. The last tests change the shown size of a finished geometry,
 * which must leave its canvas as it was. A Rect names its last column and row, while a WindowArea
 * holds a width and height, so expected values differ by one between the two.
 */
#include "graph/internal/window_geometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace traktory {

// GoogleTest finds this by argument-dependent lookup, which would miss it inside the unnamed
// namespace below.
void PrintTo(const WindowSize& s, std::ostream* out) {
    *out << s.width << " x " << s.height;
}

void PrintTo(const WindowArea& a, std::ostream* out) {
    *out << a.width << " x " << a.height << " at " << a.x << "," << a.y;
}

namespace {

struct RoomCase {
    const char* name;
    WindowSize chosen;
    long room_width, room_height;
    WindowSize client;
};

void PrintTo(const RoomCase& c, std::ostream* out) {
    *out << c.name;
}

// The tighter side sets the size and the other follows, rounded down: 1366 x 768 in a room 1024
// wide gives 768 * 1024 / 1366 = 575. In the thin room 10 * 5 / 1000 rounds to 0 and is raised to
// 1.
const RoomCase kRoomCases[] = {
    {"FitsAsChosen", {1366, 768}, 1920, 1050, {1366, 768}},
    {"FillsTheRoomExactly", {800, 600}, 800, 600, {800, 600}},
    {"TooWideKeepsItsShapeAtTheRoomsWidth", {1366, 768}, 1024, 1000, {1024, 575}},
    {"TooTallKeepsItsShapeAtTheRoomsHeight", {800, 600}, 2000, 300, {400, 300}},
    {"InAThinRoomIsAPixelHighAtLeast", {1000, 10}, 5, 100, {5, 1}},
};

class WindowGeometryChosenClient : public ::testing::TestWithParam<RoomCase> {};

TEST_P(WindowGeometryChosenClient, IsTheChosenSizeOrTheLargestOfItsShapeThatFits) {
    const auto& c = GetParam();
    EXPECT_EQ(chosen_client_within(c.chosen, c.room_width, c.room_height), c.client);
}

INSTANTIATE_TEST_SUITE_P(Rooms, WindowGeometryChosenClient, ::testing::ValuesIn(kRoomCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The scale and canvas a geometry settles on, and the size it resamples the canvas to (none,
// 0 x 0, in blocks).
struct Fitted {
    int scale;
    WindowSize canvas;
    WindowSize resampled_to{0, 0};
};

struct FitCase {
    const char* name;
    WindowMode mode;
    WindowChoice choice;
    WindowSize client;
    Fitted fitted;
};

// The user's scale, which stays whatever the landscape's 1366 x 768 needs; the desktop's,
// lowered as far as it needs.
WindowChoice user(int scale) {
    // scale_from_desktop is left at its default, so the picture's size is given but must not lower
    // the scale.
    return {.scale = scale, .picture_width = 1366, .picture_height = 768};
}

WindowChoice desktop(int scale) {
    WindowChoice choice = user(scale);
    choice.scale_from_desktop = true;
    return choice;
}

WindowChoice chosen(int width, int height, int scale) {
    return {.scale = scale, .width = width, .height = height};
}

constexpr WindowMode kMaximized = WindowMode::maximized, kChosen = WindowMode::chosen;

// With desktop(3) a client of 2800 x 1600 holds 933 x 533 blocks, too few for 1366 x 768, while
// scale 2 gives 1400 x 800 and is kept. A chosen canvas comes from the chosen size and not from
// the client: 1366 x 768 at scale 2 is 683 x 384, even where the client is only 1024 x 575.
const FitCase kFitCases[] = {
    {"AtScaleOneTheCanvasIsTheClient", kMaximized, user(1), {1366, 768}, {1, {1366, 768}}},
    {"InBlocksOfTheScale", WindowMode::screen, user(3), {1920, 1080}, {3, {640, 360}}},
    {"InWholeBlocksOnly", kMaximized, user(2), {1367, 769}, {2, {683, 384}}},
    {"TheUsersScaleStays", kMaximized, user(2), {1920, 1080}, {2, {960, 540}}},
    {"TheDesktopsScaleIsLowered", kMaximized, desktop(2), {1920, 1080}, {1, {1920, 1080}}},
    {"LoweredOnlyAsFarAsNeeded", kMaximized, desktop(3), {2800, 1600}, {2, {1400, 800}}},
    {"NotLoweredWhereThePictureFits", kMaximized, desktop(2), {2732, 1536}, {2, {1366, 768}}},
    {"LoweredNoFurtherThanOne", kMaximized, desktop(2), {1000, 500}, {1, {1000, 500}}},
    {"NoClientAreaStillLeavesAPixel", kMaximized, user(2), {0, 0}, {2, {1, 1}}},
    {"AChosenSizeAsChosen", kChosen, chosen(800, 600, 1), {800, 600}, {1, {800, 600}}},
    {"AChosenSizeInBlocks", kChosen, chosen(800, 600, 2), {800, 600}, {2, {400, 300}}},
    // Where the screen had no room for the chosen size.
    {"Resampled", kChosen, chosen(1366, 768, 1), {1024, 575}, {1, {1366, 768}, {1024, 575}}},
    {"InBlocksResampled", kChosen, chosen(1366, 768, 2), {1024, 575}, {2, {683, 384}, {1024, 575}}},
    {"ResampledToAPixel", kChosen, chosen(800, 600, 1), {0, 0}, {1, {800, 600}, {1, 1}}},
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowGeometryFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowGeometryFit, SettlesTheScaleAndTheCanvasForTheClientArea) {
    const auto& c = GetParam();
    const WindowGeometry geometry(c.mode, c.choice, c.client);
    EXPECT_EQ(geometry.scale(), c.fitted.scale);
    EXPECT_EQ(geometry.canvas(), c.fitted.canvas);
    // A null resample means the canvas is shown in blocks, which the table writes as 0 x 0.
    const Resample* resample = geometry.resample();
    const WindowSize resampled_to =
        resample ? WindowSize{resample->target_width(), resample->target_height()}
                 : WindowSize{0, 0};
    EXPECT_EQ(resampled_to, c.fitted.resampled_to);
}

INSTANTIATE_TEST_SUITE_P(Clients, WindowGeometryFit, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 10 x 10 canvas in blocks of 3, and a 4 x 2 one shown at 2 x 1.
const WindowGeometry kInBlocks(kMaximized, user(3), {30, 31});
// The client is half the chosen size each way, so one window pixel shows 2 x 2 canvas pixels.
const WindowGeometry kResampled(kChosen, chosen(4, 2, 1), {2, 1});

struct AreaCase {
    const char* name;
    const WindowGeometry* geometry;
    Rect canvas_area;
    WindowArea window_area;
};

// In blocks of 3, columns 2 to 4 start at 2 * 3 = 6 and are 3 * 3 = 9 wide. Resampled, columns 2
// and 3 share window pixel 1.
const AreaCase kAreaCases[] = {
    {"APixelIsABlock", &kInBlocks, {0, 0, 0, 0}, {0, 0, 3, 3}},
    {"AnAreaIsItsBlocks", &kInBlocks, {2, 1, 4, 1}, {6, 3, 9, 3}},
    {"TheWholeCanvas", &kInBlocks, {0, 0, 9, 9}, {0, 0, 30, 30}},
    {"ResampledAnAreaIsThePixelsThatShowIt", &kResampled, {2, 0, 3, 1}, {1, 0, 1, 1}},
    {"ResampledTheWholeCanvas", &kResampled, {0, 0, 3, 1}, {0, 0, 2, 1}},
};

void PrintTo(const AreaCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowGeometryAreas : public ::testing::TestWithParam<AreaCase> {};

// The way back is exact only because these areas end on whole blocks or whole window pixels; a
// part of one widens to all of it, as the damage cases show.
TEST_P(WindowGeometryAreas, ACanvasAreaShowsInItsWindowAreaAndBack) {
    const auto& c = GetParam();
    EXPECT_EQ(c.geometry->window_area(c.canvas_area), c.window_area);
    EXPECT_EQ(c.geometry->canvas_area(c.window_area), c.canvas_area);
}

INSTANTIATE_TEST_SUITE_P(Geometries, WindowGeometryAreas, ::testing::ValuesIn(kAreaCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    const WindowGeometry* geometry;
    WindowArea damaged;
    Rect canvas_area;
};

// Window pixels 5 to 11 touch columns 5 / 3 = 1 to 11 / 3 = 3. The canvas ends at window pixel 29,
// so an area starting at 30 shows none of it, although the client is 31 high.
const DamageCase kDamageCases[] = {
    {"PartOfABlockNeedsItsPixel", &kInBlocks, {4, 4, 1, 1}, {1, 1, 1, 1}},
    {"AcrossBlocksEachPixelUnderIt", &kInBlocks, {5, 2, 7, 1}, {1, 0, 3, 0}},
    {"PastTheCanvasIsClippedToIt", &kInBlocks, {27, 27, 10, 10}, {9, 9, 9, 9}},
    {"WhollyPastTheCanvasIsNothing", &kInBlocks, {30, 0, 1, 31}, {}},
    {"ResampledPastTheWindowIsClippedToIt", &kResampled, {1, 0, 5, 5}, {2, 0, 3, 1}},
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowGeometryDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(WindowGeometryDamage, IsRepaintedFromTheCanvasPixelsItShows) {
    const auto& c = GetParam();
    const Rect area = c.geometry->canvas_area(c.damaged);
    // Many rectangles are empty, so only emptiness is compared, not the coordinates.
    if (c.canvas_area.empty()) {
        EXPECT_TRUE(area.empty());
    } else {
        EXPECT_EQ(area, c.canvas_area);
    }
}

INSTANTIATE_TEST_SUITE_P(Geometries, WindowGeometryDamage, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowGeometry, OnlyAResampledWindowFollowsANewClientSize) {
    WindowGeometry in_blocks(WindowMode::maximized, user(1), {800, 600});
    EXPECT_FALSE(in_blocks.follow_client_size({640, 480}));
    EXPECT_EQ(in_blocks.resample(), nullptr);

    WindowGeometry resampled(WindowMode::chosen, chosen(800, 600, 1), {400, 300});
    // The result tells whether anything changed: the size it already has gives false. After the
    // new size the canvas is still 800 x 600, and the whole of it maps to 600 x 450.
    EXPECT_FALSE(resampled.follow_client_size({400, 300}));
    EXPECT_TRUE(resampled.follow_client_size({600, 450}));
    EXPECT_EQ(resampled.canvas(), (WindowSize{800, 600}));
    EXPECT_EQ(resampled.window_area({0, 0, 799, 599}), (WindowArea{0, 0, 600, 450}));
}

TEST(WindowGeometry, APageShowsTheCanvasResampledOnlyWhileItLaysItOutSmaller) {
    // The canvas is 1366 / 2 = 683 by 384. The page's smaller size resamples it without touching
    // its own size, and an empty size goes back to blocks.
    WindowGeometry page(WindowMode::maximized, user(2), {1366, 768});
    page.show_at(WindowSize{341, 192});
    ASSERT_NE(page.resample(), nullptr);
    EXPECT_EQ(page.window_area({0, 0, 682, 383}), (WindowArea{0, 0, 341, 192}));
    page.show_at(std::nullopt);
    EXPECT_EQ(page.resample(), nullptr);
    EXPECT_EQ(page.canvas(), (WindowSize{683, 384}));
}

}  // namespace
}  // namespace traktory
