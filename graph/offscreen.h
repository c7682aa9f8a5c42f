#pragma once

// The graphics library without a window, for drawing into memory and reading the result.

#include <vector>

#include "graph/palette.h"
#include "graph/surface.h"

namespace traktory {

// Graphics mode on a surface of the given size with no window, as InitGraph leaves it.
void init_offscreen_graph(int width, int height);
// The backing image; only for reading between drawing calls.
const Surface& graph_surface();
// The surface's colours at another size, as a window of that size shows them: each pixel
// the average of the surface pixels under it, weighted by how much of each it covers.
std::vector<Rgb> resampled(const Surface& surface, int width, int height);

}  // namespace traktory
