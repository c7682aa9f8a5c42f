#pragma once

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
