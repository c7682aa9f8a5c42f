/*
 * Checks the two tractors pixel by pixel on an offscreen surface. The expected figure is built on
 * a separate surface with the raster functions, while the drawing procedures paint the shared
 * graph surface that pixel reads. Since that surface and its drawing colours outlast a call, the
 * tests set up a fresh one before they draw.
 */
#include "scene/tractor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graph/graph.h"
#include "graph/internal/raster.h"
#include "graph/offscreen.h"
#include "tests/support/offscreen_render.h"

namespace {

using testing_support::pixel;
using traktory::graph_surface;
using traktory::Surface;

// Ground no figure uses, so that black wheels show.
constexpr std::uint8_t kGround = 9;

// The figure at the start line, shape by shape, with the coordinates of the shape table.
Surface expected_at_start(int lane_shift, std::uint8_t body) {
    // The order counts, as later shapes cover earlier ones: the wheels and the blue window go over
    // the body. The shift moves rows only, so the second lane's body starts at 345 + 75 = 420.
    Surface s(400, 600);
    const int d = lane_shift;
    traktory::fill_rect(s, s.bounds(), kGround);
    traktory::fill_rect(s, {50, 345 + d, 80, 405 + d}, body);
    traktory::fill_rect(s, {80, 380 + d, 120, 405 + d}, body);
    traktory::fill_ellipse(s, 105, 405 + d, 10, 10, kBlack, kBlack);
    traktory::fill_ellipse(s, 70, 400 + d, 15, 15, kBlack, kBlack);
    traktory::fill_rect(s, {60, 350 + d, 75, 380 + d}, kBlue);
    traktory::fill_rect(s, {110, 350 + d, 112, 379 + d}, kLightGrey);
    return s;
}

void blank_surface() {
    traktory::init_offscreen_graph(400, 600);
    SetFillStyle(kSolidFill, kGround);
    Bar(0, 0, 399, 599);
}

TEST(Tractor, StartPositionsMatchTheShapeTables) {
    const struct {
        void (*draw)();
        int shift;
        std::uint8_t body;
    } lanes[] = {{PRVYTRAKTOR, 0, kMagenta}, {DRUHYTRAKTOR, 75, kRed}};
    for (const auto& lane : lanes) {
        blank_surface();
        lane.draw();
        EXPECT_EQ(graph_surface().pixels, expected_at_start(lane.shift, lane.body).pixels)
            << "lane " << lane.shift;
    }
}

TEST(Tractor, ExhaustIsAThreeByThirtyColumn) {
    blank_surface();
    PRVYTRAKTOR();
    int grey = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 400; ++x)
            if (pixel(x, y) == kLightGrey) {
                ++grey;
                EXPECT_TRUE(x >= 110 && x <= 112 && y >= 350 && y <= 379) << x << "," << y;
            }
    // Columns 110 to 112 and rows 350 to 379 make 3 * 30 pixels.
    EXPECT_EQ(grey, 90);
}

TEST(Tractor, DrawingTwiceEqualsDrawingOnce) {
    blank_surface();
    DRUHYTRAKTOR();
    const auto once = graph_surface().pixels;
    DRUHYTRAKTOR();
    EXPECT_EQ(graph_surface().pixels, once);
}

TEST(Tractor, LanesNeverTouch) {
    blank_surface();
    PRVYTRAKTOR();
    DRUHYTRAKTOR();
    int purple_bottom = -1, red_top = 9999;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 400; ++x) {
            const auto p = pixel(x, y);
            if (p == kGround) continue;
            // Row 418 lies in the gap between the lanes. A purple pixel from there down would be
            // counted as red and pull red_top below 420.
            if (y < 418)
                purple_bottom = std::max(purple_bottom, y);
            else
                red_top = std::min(red_top, y);
        }
    EXPECT_EQ(purple_bottom, 415);
    EXPECT_EQ(red_top, 420);
}

TEST(Tractor, ErasingLeavesOnlyTrackBrown) {
    testing_support::paint_scene(1366, 768);
    const auto scene = graph_surface().pixels;
    for (int x0 : {50, 333, 1000}) {
        // Both figures stand before either is erased, the red one 7 columns ahead. Even from 1007
        // it ends near column 1072, well before the white strip, so plain brown is enough to
        // restore the scene.
        draw_tractor(x0, kPurpleLane, kMagenta);
        draw_tractor(x0 + 7, kRedLane, kRed);
        erase_tractor(x0, kPurpleLane);
        erase_tractor(x0 + 7, kRedLane);
        EXPECT_EQ(graph_surface().pixels, scene) << x0;
    }
}

TEST(Tractor, LeavesDrawingColourBlackAndFillLightGrey) {
    for (void (*draw)() : {PRVYTRAKTOR, DRUHYTRAKTOR}) {
        blank_surface();
        draw();
        // The ellipse takes whatever colours the tractor left set: its outline at 300 - 20 = 280
        // shows the drawing colour, its centre the fill.
        FillEllipse(300, 100, 20, 20);
        EXPECT_EQ(pixel(280, 100), kBlack);
        EXPECT_EQ(pixel(300, 100), kLightGrey);
    }
}

TEST(Tractor, DrawsOnAClearedSurface) {
    traktory::init_offscreen_graph(400, 600);
    ClearDevice();
    PRVYTRAKTOR();
    EXPECT_EQ(pixel(50, 345), kMagenta);
    // The column just left of the body stays as cleared: a tractor brings no background along.
    EXPECT_EQ(pixel(49, 345), kBlack);
    EXPECT_EQ(pixel(111, 360), kLightGrey);
}

}  // namespace
