#pragma once

// The drawing library without a window: the landscape rendered in memory, its pixels, and
// the colours a surface shows.

#include <cstdint>
#include <vector>

#include "graph/palette.h"
#include "graph/surface.h"

namespace testing_support {

// The landscape as the program paints it at start-up.
void scene();
// The landscape and both tractors at the start, as keys 1 and 2 draw them.
void scene_with_tractors();
// A surface of this size with no window, and the landscape on it.
void paint_scene(int width, int height);
// A pixel of the offscreen surface.
std::uint8_t pixel(int x, int y);

// The colours a surface shows through the default palette.
std::vector<traktory::Rgb> rgb_of(const traktory::Surface& surface);
// The colours of a surface of this size after the drawing calls.
std::vector<traktory::Rgb> offscreen(int width, int height, void (*draw)());

}  // namespace testing_support
