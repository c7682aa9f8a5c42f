#pragma once

// What a window shows of a picture: its colours on a screen with fewer bits than the
// palette's, its pixels as blocks at a scale, and the race's result written into it.

#include <string>
#include <vector>

#include "graph/palette.h"

namespace testing_support {

// Each colour as the nearest colour of the default palette: what a screen with fewer bits
// than the palette's, or a colormap that ran short, showed of it.
std::vector<traktory::Rgb> in_palette(std::vector<traktory::Rgb> colours);
// The picture with each pixel shown as a block of n x n pixels, in a picture of the given
// size (what lies beyond the blocks black, blocks past its edge cut there).
std::vector<traktory::Rgb> scaled(const std::vector<traktory::Rgb>& picture, int width, int n,
                                  int scaled_width, int scaled_height);
// How the pixels differ from those expected, from row first_row down: for a wait that ran out.
std::string difference(const std::vector<traktory::Rgb>& shown,
                       const std::vector<traktory::Rgb>& expected, int width, int first_row = 0);
// Which result text of a race the pixels show in rows 450 .. 465 from column 600, or "".
std::string text_in_window(const std::vector<traktory::Rgb>& pixels, int width = 1366);

}  // namespace testing_support
