#pragma once

// The palette of the graphics library: the colour each of a surface's 256 indices shows.

#include <array>
#include <cstdint>

namespace traktory {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The default palette of the 256-colour mode: the 16 EGA colours, a grey ramp, three
// intensities of a 24-hue wheel at three saturations, and 8 blacks.
extern const std::array<Rgb, 256> kDefaultPalette;

}  // namespace traktory
