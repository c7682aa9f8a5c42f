/*
 * Reads single pixels out of the built-in font's glyph rows, x 0 being a byte's highest bit.
 */
#include "tests/support/glyphs.h"

#include "graph/internal/font8x8.h"

namespace testing_support {

// The cast keeps a negative char from indexing before the table.
bool glyph_bit(char c, int gx, int gy) {
    return traktory::kFont8x8[static_cast<unsigned char>(c)][gy] & (0x80 >> gx);
}

}  // namespace testing_support
