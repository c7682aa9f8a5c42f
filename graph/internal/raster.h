#pragma once

// Pure pixel work on a surface. Every function clips to the surface and returns the
// rectangle it may have changed (empty when nothing was touched).

#include <cstdint>
#include <string_view>
#include <vector>

#include "graph/surface.h"

namespace traktory {

Rect fill_rect(Surface& surface, Rect area, std::uint8_t colour);

// An ellipse covering columns cx-rx .. cx+rx and rows cy-ry .. cy+ry: the pixels whose
// centres lie inside the ellipse with radii rx+1/2 and ry+1/2. Pixels with a neighbour
// (left, right, above, below) outside the shape are its border.
Rect fill_ellipse(Surface& surface, int cx, int cy, int rx, int ry, std::uint8_t border,
                  std::uint8_t fill);
// The pixels fill_ellipse paints when its border and fill are one colour, clipped to the
// surface, as rectangles from top to bottom: a row each, or rows of the same span together.
void ellipse_rows(const Surface& surface, int cx, int cy, int rx, int ry, std::vector<Rect>& rows);

enum class TextDirection { horizontal, vertical };

struct TextStyle {
    TextDirection direction = TextDirection::horizontal;
    int size = 1;  // each glyph pixel becomes a size x size block
};

constexpr std::size_t kMaxTextLength = 255;

// Text in the built-in 8 x 8 font, anchored at its top-left corner (horizontal) or
// running upwards from (x, y + 1) with the glyphs turned a quarter turn counter-clockwise
// (vertical). Nothing is drawn when the anchor point lies outside the surface.
Rect draw_text(Surface& surface, int x, int y, std::string_view text, TextStyle style,
               std::uint8_t colour);

}  // namespace traktory
