#pragma once

// What tests need of the drawing library without a window: the scene rendered in memory,
// its pixels and colours, the font's glyphs, and the race worked out on its own.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graph/palette.h"
#include "graph/surface.h"

namespace testing_support {

// The landscape as the program paints it at start-up.
void scene();
// A surface of this size with no window, and the landscape on it.
void paint_scene(int width, int height);
// A pixel of the offscreen surface.
std::uint8_t pixel(int x, int y);

// The colours a surface shows through the default palette.
std::vector<traktory::Rgb> rgb_of(const traktory::Surface& surface);
// The colours of a surface of this size after the drawing calls.
std::vector<traktory::Rgb> offscreen(int width, int height, void (*draw)());

// Each colour as the nearest colour of the default palette: what a screen with fewer bits
// than the palette's, or a colormap that ran short, showed of it.
std::vector<traktory::Rgb> in_palette(std::vector<traktory::Rgb> colours);
// The picture with each pixel shown as a block of n x n pixels, in a picture of the given
// size (what lies beyond the blocks black).
std::vector<traktory::Rgb> scaled(const std::vector<traktory::Rgb>& picture, int width, int n,
                                  int scaled_width, int scaled_height);

// Whether glyph pixel (gx, gy) of the built-in font's character c is set.
bool glyph_bit(char c, int gx, int gy);
// Which result text of a race the pixels show in rows 450 .. 465 from column 600, or "".
std::string text_in_window(const std::vector<traktory::Rgb>& pixels, int width = 1366);

// A race worked out from the generator and the rules alone.
struct RaceOutcome {
    int frames = 0;
    std::int32_t x = 50, y = 50, dx = 0, dy = 0;
    std::string text;
};
RaceOutcome simulate_race(std::mt19937& generator);
RaceOutcome simulate_race(std::uint32_t seed);

}  // namespace testing_support
