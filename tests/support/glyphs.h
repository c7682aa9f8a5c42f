#pragma once

// The built-in font as the tests read it: a glyph's pixels, and the finish strip's label as
// vertical text shows it.

namespace testing_support {

// Whether glyph pixel (gx, gy) of the built-in font's character c is set.
bool glyph_bit(char c, int gx, int gy);

// "Ciel" written upwards, one glyph pixel a character, top row first: each glyph turned a
// quarter turn counter-clockwise (its top row on the left), the 'C' lowest. Worked out from
// the glyphs' bytes.
// clang-format off
inline constexpr const char* kCielUpwards[32] = {
    "........",  // l
    "........",
    "......#.",
    "#######.",
    "#######.",
    "#.....#.",
    "........",
    "........",
    "........",  // e
    "...##...",
    "..###.#.",
    "..#.#.#.",
    "..#.#.#.",
    "..#.#.#.",
    "..#####.",
    "...###..",
    "........",  // i
    "........",
    "......#.",
    "#.#####.",
    "#.#####.",
    "..#...#.",
    "........",
    "........",
    "........",  // C
    ".##..#..",
    "###..##.",
    "#.....#.",
    "#.....#.",
    "#.....#.",
    "#######.",
    ".#####..",
};
// clang-format on

}  // namespace testing_support
