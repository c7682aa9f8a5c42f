#pragma once

// The graphics library without a window, for drawing into memory and reading the result.

#include "graph/surface.h"

namespace traktory {

// Graphics mode on a surface of the given size with no window, as InitGraph leaves it.
void init_offscreen_graph(int width, int height);
// The backing image; only for reading between drawing calls.
const Surface& graph_surface();

}  // namespace traktory
