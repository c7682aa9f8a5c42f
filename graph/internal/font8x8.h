#pragma once

// The graphics library's one font, bitmapped, for every text it draws.

#include <cstdint>

namespace traktory {

// The built-in 8 x 8 font in code-page-437 order: one byte per row, top row first,
// bit 7 the leftmost pixel.
extern const std::uint8_t kFont8x8[256][8];

}  // namespace traktory
