#include "graph/palette.h"

namespace traktory {

namespace {

// The palette is defined in the 6-bit levels of the video DAC; components are level * 4.
constexpr Rgb dac(int r, int g, int b) {
    return {static_cast<std::uint8_t>(r * 4), static_cast<std::uint8_t>(g * 4),
            static_cast<std::uint8_t>(b * 4)};
}

// 24 hues from blue through red, yellow, green and cyan back towards blue, built from five
// levels running from the weakest component (l[0]) to the strongest (l[4]).
constexpr void add_hue_wheel(std::array<Rgb, 256>& p, int& n, const int (&l)[5]) {
    for (int i = 0; i < 4; ++i) p[n++] = dac(l[i], l[0], l[4]);  // red rises
    for (int i = 4; i > 0; --i) p[n++] = dac(l[4], l[0], l[i]);  // blue falls
    for (int i = 0; i < 4; ++i) p[n++] = dac(l[4], l[i], l[0]);  // green rises
    for (int i = 4; i > 0; --i) p[n++] = dac(l[i], l[4], l[0]);  // red falls
    for (int i = 0; i < 4; ++i) p[n++] = dac(l[0], l[4], l[i]);  // blue rises
    for (int i = 4; i > 0; --i) p[n++] = dac(l[0], l[i], l[4]);  // green falls
}

constexpr std::array<Rgb, 256> make_default_palette() {
    std::array<Rgb, 256> p{};
    const int ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                            {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                            {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                            {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    int n = 0;
    for (const auto& c : ega) p[n++] = dac(c[0], c[1], c[2]);
    const int greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int g : greys) p[n++] = dac(g, g, g);
    const int wheels[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                              {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                              {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    for (const auto& levels : wheels) add_hue_wheel(p, n, levels);
    while (n < 256) p[n++] = dac(0, 0, 0);
    return p;
}

}  // namespace

const std::array<Rgb, 256> kDefaultPalette = make_default_palette();

}  // namespace traktory
