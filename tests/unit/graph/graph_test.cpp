/*
 * Checks the drawing procedures by calling them on an offscreen surface and reading single pixels
 * back as palette indexes. The procedures share one graph state (surface, colours, fill, text
 * style and last error), so each test that draws begins with init_offscreen_graph. Pixels can't
 * show whether a call was refused, so GraphResult is read for that, and a later Bar shows which
 * fill is still in force.
 */
#include "graph/graph.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graph/offscreen.h"
#include "graph/palette.h"
#include "tests/support/offscreen_render.h"

namespace {

using testing_support::pixel;
using traktory::graph_surface;
using traktory::init_offscreen_graph;

TEST(Graph, PaletteHoldsTheProgramsColoursAndTheDefaultRamp) {
    using traktory::kDefaultPalette;
    using traktory::Rgb;
    const std::pair<int, Rgb> expected[] = {
        {0, {0, 0, 0}},        {1, {0, 0, 168}},  {2, {0, 168, 0}},      {4, {168, 0, 0}},
        {5, {168, 0, 168}},    {6, {168, 84, 0}}, {7, {168, 168, 168}},  {14, {252, 252, 84}},
        {15, {252, 252, 252}}, {16, {0, 0, 0}},   {31, {252, 252, 252}}, {32, {0, 0, 252}},
        {40, {252, 0, 0}},     {48, {0, 252, 0}}, {104, {0, 0, 112}},    {176, {0, 0, 64}},
        {247, {44, 48, 64}},   {255, {0, 0, 0}},
    };
    for (const auto& [index, rgb] : expected) EXPECT_EQ(kDefaultPalette[index], rgb) << index;
}

TEST(Graph, StartsWithColour15FillColour255AndSmallHorizontalText) {
    init_offscreen_graph(200, 100);
    EXPECT_EQ(GetMaxX(), 199);
    EXPECT_EQ(GetMaxY(), 99);
    FillEllipse(50, 50, 20, 20);
    EXPECT_EQ(pixel(30, 50), 15);   // border in the drawing colour
    EXPECT_EQ(pixel(50, 50), 255);  // inside in the fill colour
    OutTextXY(100, 10, "A");        // size 1, horizontal, top-left at the anchor
    // The top row of "A" has columns 2 to 4 set and its third row starts at column 0, which gives
    // these two pixels at size 1. Row 18 is already below the 8-pixel cell, so a larger size would
    // fail there.
    EXPECT_EQ(pixel(102, 10), 15);
    EXPECT_EQ(pixel(100, 12), 15);
    EXPECT_EQ(pixel(100, 18), 0);
    EXPECT_EQ(GraphResult(), grOk);
}

TEST(Graph, BarTakesCornersInAnyOrderAndIgnoresTheDrawingColour) {
    const struct {
        std::int16_t x1, y1, x2, y2;
    } orders[] = {{10, 20, 30, 40}, {30, 40, 10, 20}, {30, 20, 10, 40}, {10, 40, 30, 20}};
    for (const auto& o : orders) {
        init_offscreen_graph(100, 100);
        SetColor(4);
        SetFillStyle(kSolidFill, 9);
        Bar(o.x1, o.y1, o.x2, o.y2);
        int painted = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) painted += pixel(x, y) == 9;
        // Both corners belong to the bar: 10 to 30 and 20 to 40 are 21 pixels each way.
        EXPECT_EQ(painted, 21 * 21);
        EXPECT_EQ(pixel(10, 20), 9);
        EXPECT_EQ(pixel(30, 40), 9);
    }
}

TEST(Graph, SetFillStyleRefusesBadValuesAndKeepsTheFill) {
    init_offscreen_graph(50, 50);
    SetFillStyle(kSolidFill, 3);
    // The first pair has only a bad pattern, the second only a bad colour, and the third has both,
    // so each check is tried alone.
    for (const auto& [pattern, colour] : {std::pair<int, int>{13, 5}, {1, 256}, {200, 1000}}) {
        SetFillStyle(static_cast<std::uint16_t>(pattern), static_cast<std::uint16_t>(colour));
        EXPECT_EQ(GraphResult(), grError);
        EXPECT_EQ(GraphResult(), grOk);  // reading the code resets it
    }
    // The highest values accepted: 13 and 256 were refused above.
    SetFillStyle(12, 255);
    EXPECT_EQ(GraphResult(), grOk);
    SetFillStyle(14, 8);
    Bar(0, 0, 9, 9);
    // The refused call changes neither pattern nor colour, so the bar still uses colour 255.
    EXPECT_EQ(pixel(5, 5), 255);
}

TEST(Graph, SetTextStyleNormalisesDirectionAndSize) {
    // Direction 7 counts as horizontal, size 0 as 1 and size 11 as 10; cell is the resulting
    // character size, 8 pixels for each step.
    const struct {
        std::uint16_t direction, size;
        bool vertical;
        int cell;
    } cases[] = {{0, 2, false, 16}, {1, 2, true, 16},   {7, 3, false, 24},
                 {1, 0, true, 8},   {0, 11, false, 80}, {0, 10, false, 80}};
    for (const auto& c : cases) {
        init_offscreen_graph(300, 300);
        SetColor(12);
        SetTextStyle(2, c.direction, c.size);
        OutTextXY(100, 100, "C");
        int left = 300, right = -1, top = 300, bottom = -1;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                if (pixel(x, y) == 12) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        // 'C' fills glyph columns 0..6 and rows 0..6.
        const int block = c.cell / 8;
        // Vertical text lies left of the anchor and below it. At size 2 the cell is 16, so the
        // leftmost pixel is 84, the lowest 116, and the seven glyph rows make it 14 wide.
        if (c.vertical) {
            EXPECT_EQ(left, 100 - c.cell);
            EXPECT_EQ(bottom, 100 + c.cell);
            EXPECT_EQ(right - left + 1, 7 * block);
        } else {
            EXPECT_EQ(left, 100);
            EXPECT_EQ(top, 100);
            EXPECT_EQ(right - left + 1, 7 * block);
        }
    }
}

TEST(Graph, ClearDevicePaintsBlackAndKeepsTheSettings) {
    init_offscreen_graph(80, 60);
    SetFillStyle(kSolidFill, 6);
    SetColor(4);
    Bar(0, 0, 79, 59);
    ClearDevice();
    for (std::uint8_t p : graph_surface().pixels) ASSERT_EQ(p, 0);
    // A bar of a single pixel shows that the fill colour outlived the clearing.
    Bar(0, 0, 0, 0);
    EXPECT_EQ(pixel(0, 0), 6);
}

TEST(Graph, FillPatternZeroFillsWithTheBackground) {
    init_offscreen_graph(20, 20);
    SetFillStyle(kSolidFill, 6);
    Bar(0, 0, 19, 19);
    // Pattern 0 ignores the colour given with it, so the bar erases to 0 instead of painting 6.
    SetFillStyle(0, 6);
    Bar(0, 0, 9, 9);
    EXPECT_EQ(pixel(5, 5), 0);
    EXPECT_EQ(pixel(15, 15), 6);
}

}  // namespace
