/*
 * Turns palette colours into the pixel values that a visual shows. A true colour visual needs no
 * server: each component is scaled into the bits of its mask and the three fields are joined. Any
 * other visual has its palette entries allocated in the default colormap, and an entry that gets
 * no cell borrows the closest one held there.
 */
#include "graph/x11/colours.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "graph/palette.h"

namespace traktory {
namespace {

// A palette component (0 .. 255) in a pixel field of the visual, rounded to its bits.
unsigned long field(std::uint8_t component, unsigned long mask) {
    // Shifted down to bit 0, the mask is the field's greatest value: 0xF800 gives 31. Adding 127
    // before the division rounds to nearest, so 128 becomes (3968 + 127) / 255 = 16.
    const unsigned long top = mask >> std::countr_zero(mask);
    return ((component * top + 127) / 255) << std::countr_zero(mask);
}

// The colormap's cell nearest to the colour, for a colormap with no cell left to give.
unsigned long nearest_cell(Display* display, Colormap map, int cells, const Rgb& c) {
    std::vector<XColor> held(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i) held[i].pixel = static_cast<unsigned long>(i);
    XQueryColors(display, map, held.data(), cells);
    auto distance = [&](const XColor& h) {
        const long dr = (h.red >> 8) - c.r, dg = (h.green >> 8) - c.g, db = (h.blue >> 8) - c.b;
        return dr * dr + dg * dg + db * db;
    };
    return std::min_element(
               held.begin(), held.end(),
               [&](const XColor& a, const XColor& b) { return distance(a) < distance(b); })
        ->pixel;
}

}  // namespace

std::vector<unsigned long> pixel_table(Display* display, Visual* visual) {
    std::vector<unsigned long> table(256);
    if (visual->c_class == TrueColor) {
        for (int i = 0; i < 256; ++i) table[i] = true_colour_pixel(visual, kDefaultPalette[i]);
        return table;
    }
    const Colormap map = DefaultColormap(display, DefaultScreen(display));
    for (int i = 0; i < 256; ++i) {
        const Rgb c = kDefaultPalette[i];
        XColor colour{};
        // XColor components run to 65535, and 257 maps 255 exactly onto that.
        colour.red = static_cast<unsigned short>(c.r * 257);
        colour.green = static_cast<unsigned short>(c.g * 257);
        colour.blue = static_cast<unsigned short>(c.b * 257);
        table[i] = XAllocColor(display, map, &colour)
                       ? colour.pixel
                       : nearest_cell(display, map, visual->map_entries, c);
    }
    return table;
}

unsigned long true_colour_pixel(const Visual* visual, const Rgb& c) {
    return field(c.r, visual->red_mask) | field(c.g, visual->green_mask) |
           field(c.b, visual->blue_mask);
}

}  // namespace traktory
