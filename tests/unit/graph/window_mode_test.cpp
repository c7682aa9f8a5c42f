/*
 * Compares pairs of client sizes, the maximized window's given first: 1366 x 705 beats 1350 x 728
 * by its width, and height decides only between equal widths.
 */
#include "graph/win32/window_mode.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowMode, TheLargerClientAreaWinsWidthsFirstAndTheMaximizedWindowATie) {
    using traktory::larger_window;
    using traktory::WindowMode;
    EXPECT_EQ(larger_window({1366, 705}, {1350, 728}), WindowMode::maximized);
    EXPECT_EQ(larger_window({1350, 705}, {1366, 600}), WindowMode::screen);
    EXPECT_EQ(larger_window({1366, 705}, {1366, 728}), WindowMode::screen);
    EXPECT_EQ(larger_window({1366, 705}, {1366, 705}), WindowMode::maximized);
}

}  // namespace
