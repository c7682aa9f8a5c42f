/*
 * Checks the functions that paint rectangles, ellipses and text into a Surface of palette indexes.
 * Most tests draw on a fresh surface, then compare the rectangle the function returns with the
 * pixels really painted. Two helpers do the reading: painted gives the bounding box of a colour
 * and count its number of pixels, so together they also reveal holes. Coordinates are inclusive at
 * both ends, and whatever falls outside the surface is clipped.
 */
#include "graph/internal/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graph/internal/font8x8.h"
#include "tests/support/glyphs.h"

namespace traktory {
namespace {

// Starts from an inverted box, so the first pixel found sets all four sides. If the colour is
// nowhere, the box stays inverted, with right at -1.
Rect painted(const Surface& s, std::uint8_t colour) {
    Rect r{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.at(x, y) == colour)
                r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x),
                     std::max(r.bottom, y)};
    return r;
}

int count(const Surface& s, std::uint8_t colour) {
    return static_cast<int>(std::count(s.pixels.begin(), s.pixels.end(), colour));
}

TEST(Raster, FillRectPaintsTheInclusiveRectangleClippedToTheSurface) {
    struct Case {
        Rect area, expected;
    } cases[] = {
        {{2, 3, 5, 7}, {2, 3, 5, 7}},
        {{4, 4, 4, 4}, {4, 4, 4, 4}},
        {{-5, 2, 3, 4}, {0, 2, 3, 4}},
        {{15, 2, 30, 4}, {15, 2, 19, 4}},
        {{2, -9, 4, 1}, {2, 0, 4, 1}},
        {{2, 12, 4, 40}, {2, 12, 4, 14}},
        {{-100, -100, 100, 100}, {0, 0, 19, 14}},
    };
    for (const auto& c : cases) {
        Surface s(20, 15);
        EXPECT_EQ(fill_rect(s, c.area, 9), c.expected);
        EXPECT_EQ(painted(s, 9), c.expected);
        // The bounding box alone would miss a hole; the area must match as well. {15, 2, 30, 4} is
        // cut to columns 15 to 19, so 5 x 3 = 15 pixels.
        EXPECT_EQ(count(s, 9), c.expected.width() * c.expected.height());
    }
    Surface s(20, 15);
    EXPECT_TRUE(fill_rect(s, {25, 2, 30, 4}, 9).empty());
    EXPECT_EQ(count(s, 9), 0);
}

struct EllipseCase {
    int rx, ry;
};

void PrintTo(const EllipseCase& c, std::ostream* os) {
    *os << "radii " << c.rx << " x " << c.ry;
}

class Raster : public ::testing::TestWithParam<EllipseCase> {};

TEST_P(Raster, EllipseCoversItsExtentWithABorderAroundAFillAndNoGap) {
    const auto [rx, ry] = GetParam();
    // The largest radius below is 150, so the shape stays within 50 to 350 and the neighbour
    // checks never leave the surface.
    Surface s(400, 400);
    const int cx = 200, cy = 200;
    EXPECT_EQ(fill_ellipse(s, cx, cy, rx, ry, 14, 2), (Rect{cx - rx, cy - ry, cx + rx, cy + ry}));
    Rect shape = painted(s, 14);
    const Rect inside = painted(s, 2);
    // Border and fill are measured apart and then joined. A flat ellipse may have no fill at all,
    // and its inverted box must not enter the union.
    if (!inside.empty())
        shape = {std::min(shape.left, inside.left), shape.top, std::max(shape.right, inside.right),
                 shape.bottom};
    EXPECT_EQ(shape, (Rect{cx - rx, cy - ry, cx + rx, cy + ry}));
    for (int y = 0; y < s.height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < s.width; ++x) {
            const auto p = s.at(x, y);
            if (p == 0) continue;
            if (first < 0) first = x;
            last = x;
            // A painted pixel belongs to the border if one of its four direct neighbours is
            // unpainted; diagonal neighbours don't count. This gives the border one expected
            // colour per pixel, whatever the radii.
            const bool edge = s.at(x - 1, y) == 0 || s.at(x + 1, y) == 0 || s.at(x, y - 1) == 0 ||
                              s.at(x, y + 1) == 0;
            EXPECT_EQ(p, edge ? 14 : 2) << "at " << x << "," << y;
        }
        if (first < 0) continue;
        for (int x = first; x <= last; ++x) EXPECT_NE(s.at(x, y), 0) << "gap at " << x;
        // Columns mirrored about cx add up to twice cx: with rx 45 the middle row runs from 155 to
        // 245, and the sum is 400.
        EXPECT_EQ(first + last, 2 * cx) << "row " << y << " is not symmetric";
    }
    // The fill must not break through at the top or bottom row, where the border is at its
    // flattest.
    for (int x = cx - rx; x <= cx + rx; ++x) {
        EXPECT_NE(s.at(x, cy - ry), 2);
        EXPECT_NE(s.at(x, cy + ry), 2);
    }
    EXPECT_EQ(s.at(cx - rx, cy), 14);
    EXPECT_EQ(s.at(cx + rx, cy), 14);
    EXPECT_EQ(s.at(cx, cy - ry), 14);
    EXPECT_EQ(s.at(cx, cy + ry), 14);
}

// The last two shapes have a zero radius and shrink to a vertical and a horizontal line.
INSTANTIATE_TEST_SUITE_P(
    ProgramRadii, Raster,
    ::testing::Values(EllipseCase{45, 45}, EllipseCase{50, 60}, EllipseCase{45, 150},
                      EllipseCase{45, 70}, EllipseCase{35, 150}, EllipseCase{10, 10},
                      EllipseCase{15, 15}, EllipseCase{1, 1}, EllipseCase{0, 5}, EllipseCase{7, 0}),
    [](const auto& info) {
        return "Radii" + std::to_string(info.param.rx) + "x" + std::to_string(info.param.ry);
    });

TEST(Raster, FillEllipseIsClippedAtEveryEdge) {
    struct Case {
        int cx = 0, cy = 0;
        Rect expected;
    } cases[] = {
        {0, 30, {0, 20, 10, 40}},
        {59, 30, {49, 20, 59, 40}},
        {30, 5, {20, 0, 40, 15}},
        {30, 55, {20, 45, 40, 59}},
        {-20, 30, {}},
        {30, 200, {}},
    };
    for (const auto& c : cases) {
        Surface s(60, 60);
        // Border and fill share colour 14, so painted sees the whole shape. A centre at column 0
        // with radius 10 leaves columns 0 to 10; a centre at -20 reaches only to -10 and paints
        // nothing.
        const Rect changed = fill_ellipse(s, c.cx, c.cy, 10, 10, 14, 14);
        EXPECT_EQ(changed.empty(), c.expected.empty());
        if (c.expected.empty()) continue;
        EXPECT_EQ(changed, c.expected);
        EXPECT_EQ(painted(s, 14), c.expected);
    }
}

// The rows a one-coloured ellipse goes to a server as cover exactly the pixels it painted,
// each once, top to bottom, for whole, flat and clipped ellipses.
TEST(Raster, EllipseRowsAreThePixelsTheEllipsePainted) {
    struct Case {
        int cx, cy, rx, ry;
    } cases[] = {{30, 30, 10, 10}, {30, 30, 25, 4},   {30, 30, 3, 25}, {30, 30, 0, 0},
                 {30, 30, 0, 7},   {30, 30, 7, 0},    {0, 30, 10, 20}, {59, 5, 15, 12},
                 {30, 58, 40, 9},  {-20, 30, 10, 10}, {30, 30, 60, 60}};
    for (const Case& c : cases) {
        const std::string what = "(" + std::to_string(c.cx) + ", " + std::to_string(c.cy) + ") " +
                                 std::to_string(c.rx) + " x " + std::to_string(c.ry);
        // One surface gets the ellipse itself, the other only its rows, and in the end both must
        // be equal pixel for pixel.
        Surface painted_one(60, 60), from_rows(60, 60);
        fill_ellipse(painted_one, c.cx, c.cy, c.rx, c.ry, 9, 9);
        std::vector<Rect> rows{{1, 1, 1, 1}};  // left from before: replaced
        ellipse_rows(painted_one, c.cx, c.cy, c.rx, c.ry, rows);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int before = count(from_rows, 9);
            fill_rect(from_rows, rows[i], 9);
            // The count grows by the full area only if no pixel was painted before and none was
            // clipped away. The final comparison can't see an overlap, since painting a pixel
            // twice leaves the same colour.
            EXPECT_EQ(count(from_rows, 9) - before, rows[i].width() * rows[i].height())
                << what << ": row " << i << " overlaps another or leaves the surface";
            // A rectangle may span several lines of equal width, so its bottom is compared with
            // the next one's top.
            if (i > 0) {
                EXPECT_LT(rows[i - 1].bottom, rows[i].top) << what;
            }
        }
        EXPECT_EQ(from_rows.pixels, painted_one.pixels) << what;
    }
}

TEST(Raster, FontHasTheGivenGlyphsByteForByte) {
    // One byte per row, with the highest bit at the left: 0x38 sets columns 2 to 4.
    const std::uint8_t A[8] = {0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0x00};
    const std::uint8_t C[8] = {0x7C, 0xC6, 0xC6, 0xC0, 0xC0, 0xC6, 0x7C, 0x00};
    const std::uint8_t i[8] = {0x18, 0x00, 0x38, 0x18, 0x18, 0x18, 0x3C, 0x00};
    EXPECT_TRUE(std::equal(A, A + 8, kFont8x8[std::uint8_t{'A'}]));
    EXPECT_TRUE(std::equal(C, C + 8, kFont8x8[std::uint8_t{'C'}]));
    EXPECT_TRUE(std::equal(i, i + 8, kFont8x8[std::uint8_t{'i'}]));
    // From "!" to "~"; the space before them is left out because it is blank.
    for (int c = 0x21; c < 0x7F; ++c) {
        const auto* glyph = kFont8x8[c];
        EXPECT_TRUE(std::any_of(glyph, glyph + 8, [](std::uint8_t row) { return row != 0; }))
            << "glyph " << c << " is blank";
    }
}

using testing_support::glyph_bit;

TEST(Raster, TextHorizontalSizeTwoMakesSixteenPixelCellsFromTheAnchor) {
    Surface s(200, 40);
    // The returned rectangle covers whole cells: three of 16 pixels from 10 end at 57.
    EXPECT_EQ(draw_text(s, 10, 5, "AiC", {TextDirection::horizontal, 2}, 4), (Rect{10, 5, 57, 20}));
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(s.at(10 + 16 * i + x, 5 + y) == 4, glyph_bit("AiC"[i], x / 2, y / 2))
                    << "char " << i << " at " << x << "," << y;
    // The painted box is smaller, because the last column and row of these glyphs are blank:
    // column 6 at size 2 ends at offset 13.
    EXPECT_EQ(painted(s, 4), (Rect{10, 5, 10 + 32 + 13, 5 + 13}));
}

TEST(Raster, TextVerticalRunsUpwardsWithGlyphsTurnedCounterClockwise) {
    Surface s(300, 500);
    const int x = 290, y = 383;  // "Ciel" at the finish strip of a 300-pixel surface
    // Four cells of 16 pixels start one row below the anchor, from 384 to 447, and end one column
    // left of it.
    EXPECT_EQ(draw_text(s, x, y, "Ciel", {TextDirection::vertical, 2}, 4),
              (Rect{x - 16, 384, x - 1, 447}));
    for (int py = 0; py < s.height; ++py)
        for (int px = 0; px < s.width; ++px) {
            const bool inside = px >= x - 16 && px < x && py >= 384 && py <= 447;
            // Halving the offsets maps each 2 x 2 block to one character of the picture. The test
            // of inside must come first, as it keeps the indexes within that picture.
            const bool set =
                inside && testing_support::kCielUpwards[(py - 384) / 2][(px - (x - 16)) / 2] == '#';
            ASSERT_EQ(s.at(px, py) == 4, set) << px << "," << py;
        }
}

TEST(Raster, TextAnchorOutsideTheSurfaceDrawsNothingElseClips) {
    // Only the anchor decides whether anything is drawn: at column 99 of 100 the text is clipped
    // but still appears. For vertical text the shifted anchor counts, so y 17 gives row 49, the
    // last one, and y 18 gives row 50, which is outside.
    struct Case {
        int x, y;
        TextDirection direction;
        bool drawn;
    } cases[] = {
        {-1, 0, TextDirection::horizontal, false}, {0, -1, TextDirection::horizontal, false},
        {99, 10, TextDirection::horizontal, true}, {100, 10, TextDirection::horizontal, false},
        {0, 49, TextDirection::horizontal, true},  {0, 50, TextDirection::horizontal, false},
        {15, 0, TextDirection::vertical, false},   {16, 0, TextDirection::vertical, true},
        {30, 17, TextDirection::vertical, true},   {30, 18, TextDirection::vertical, false},
        {200, 10, TextDirection::vertical, false},
    };
    for (const auto& c : cases) {
        Surface s(100, 50);
        // Two characters at size 2: the vertical anchor is (x - 16, y + 32).
        const Rect changed = draw_text(s, c.x, c.y, "AA", {c.direction, 2}, 7);
        EXPECT_EQ(!changed.empty(), c.drawn) << c.x << "," << c.y;
        EXPECT_EQ(count(s, 7) > 0, c.drawn) << c.x << "," << c.y;
    }
}

TEST(Raster, TextTakesAtMost255Characters) {
    // The surface has room for all 300 characters, so it is the limit of 255 that ends the text
    // and not clipping.
    Surface s(8 * 300, 8);
    const std::string text(300, 'A');
    EXPECT_EQ(draw_text(s, 0, 0, text, {TextDirection::horizontal, 1}, 3).right, 8 * 255 - 1);
    // The last character starts at 8 * 254 = 2032, and its rightmost set column is 6.
    EXPECT_EQ(painted(s, 3).right, 8 * 254 + 6);
}

TEST(Raster, TextLeavesUnsetGlyphPixelsAlone) {
    Surface s(16, 16);
    fill_rect(s, s.bounds(), 6);
    draw_text(s, 0, 0, "i", {TextDirection::horizontal, 2}, 0);
    // The top row of "i" sets columns 3 and 4, which are pixels 6 to 9 at size 2. Its second row
    // is blank, so the background must show through at row 2.
    EXPECT_EQ(s.at(0, 0), 6);
    EXPECT_EQ(s.at(6, 0), 0);
    EXPECT_EQ(s.at(6, 2), 6);
}

}  // namespace
}  // namespace traktory
