// What a test reads of the pixels on the X server: a window's, the screen's, and whether they
// show what is expected.

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <map>

#include "tests/support/patience.h"
#include "tests/support/window_picture.h"
#include "tests/support/x11_client.h"

namespace testing_support {

// The window's pixels as 8-bit components, whatever the visual: true colour fields scaled
// from their bits, other visuals looked up in the window's colormap.
std::vector<traktory::Rgb> X11Client::pixels(Window id, int width, int height) {
    return pixels_at(id, 0, 0, width, height);
}

// x and y are relative to the window. The result is empty when the window is gone or the server
// refuses the rectangle, as it does for one that reaches beyond the screen.
std::vector<traktory::Rgb> X11Client::pixels_at(Window id, int x, int y, int width, int height) {
    std::vector<traktory::Rgb> rgb;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, id, &attributes)) return rgb;
    XImage* image = XGetImage(display_, id, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return rgb;
    const Visual* visual = attributes.visual;
    // Shifts the field down and scales it to 0 .. 255, rounded to nearest. With the mask 0xf800
    // top is 31, so a field of 16 gives (16 * 255 + 15) / 31 = 132, and 31 gives 255.
    auto component = [](unsigned long p, unsigned long mask) {
        const unsigned long top = mask >> std::countr_zero(mask);
        return static_cast<std::uint8_t>((((p & mask) >> std::countr_zero(mask)) * 255 + top / 2) /
                                         top);
    };
    // Each XQueryColor() is a round trip to the server, so a pixel value is asked for once per
    // image and then taken from here.
    std::map<unsigned long, traktory::Rgb> looked_up;
    auto lookup = [&](unsigned long p) {
        auto [at, added] = looked_up.try_emplace(p);
        if (added) {
            XColor colour{};
            colour.pixel = p;
            XQueryColor(display_, attributes.colormap, &colour);
            // The server's components have 16 bits; the upper byte is the 8-bit value.
            at->second = {static_cast<std::uint8_t>(colour.red >> 8),
                          static_cast<std::uint8_t>(colour.green >> 8),
                          static_cast<std::uint8_t>(colour.blue >> 8)};
        }
        return at->second;
    };
    rgb.reserve(static_cast<std::size_t>(width) * height);
    // These x and y count from the image's own corner and hide the parameters of the same name.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            if (visual->c_class == TrueColor)
                rgb.push_back({component(p, visual->red_mask), component(p, visual->green_mask),
                               component(p, visual->blue_mask)});
            else
                rgb.push_back(lookup(p));
        }
    }
    // Frees the pixel data along with the image.
    XDestroyImage(image);
    return rgb;
}

std::vector<traktory::Rgb> X11Client::visible_pixels(Window id, int width, int height, int& rows) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, id, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    // Cuts at the screen's bottom edge only, since the server would refuse the whole read
    // otherwise. A window 400 high at y 700 on a screen of 768 rows gives 68; one that starts
    // below the screen gives 0 or less and no pixels.
    rows = std::min(height, DisplayHeight(display_, DefaultScreen(display_)) - y);
    if (rows <= 0) return {};
    return pixels(id, width, rows);
}

// Allocates writable cells one by one until the server refuses. Such cells are private to this
// client, so others cannot share them, and they stay taken while the connection is open. A
// colormap that cannot be written gives 0.
int X11Client::fill_colormap_near_palette() {
    const Colormap map = DefaultColormap(display_, DefaultScreen(display_));
    int taken = 0;
    unsigned long cell;
    while (XAllocColorCells(display_, map, False, nullptr, 0, &cell, 1)) {
        const traktory::Rgb c = traktory::kDefaultPalette[taken % 256];
        auto off = [](std::uint8_t v) {
            // Adds 3, at most up to 255, and spreads 8 bits over 16: 100 becomes 103 * 257 =
            // 26471, and 255 becomes 65535.
            return static_cast<unsigned short>(std::min(v + 3, 255) * 257);
        };
        XColor colour{};
        colour.pixel = cell;
        colour.red = off(c.r);
        colour.green = off(c.g);
        colour.blue = off(c.b);
        colour.flags = DoRed | DoGreen | DoBlue;
        XStoreColor(display_, map, &colour);
        ++taken;
    }
    XSync(display_, False);
    return taken;
}

// Reading from the root brings along the windows that stand over it.
std::vector<traktory::Rgb> X11Client::screenshot(const traktory::Rect& area) {
    return pixels_at(DefaultRootWindow(display_), area.left, area.top, area.width(), area.height());
}

// To the server a width or height of 0 means up to the window's edge, so the defaults clear the
// whole window.
void X11Client::clear(Window id, int x, int y, int width, int height) {
    XClearArea(display_, id, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
               True);
    XFlush(display_);
}

bool X11Client::wait_for_pixels(Window id, int width, int height,
                                const std::vector<traktory::Rgb>& expected, Where where) {
    return wait_for_rows(id, width, height, expected, 0, where);
}

bool X11Client::wait_for_rows(Window id, int width, int height,
                              const std::vector<traktory::Rgb>& expected, int first_row,
                              Where where) {
    return wait_patiently(
        [&] { return shows_rows(id, width, height, expected, first_row); },
        every(std::chrono::milliseconds(20)), "the window's pixels",
        [&] { return difference(pixels(id, width, height), expected, width, first_row); }, where);
}

// The sizes are compared first, so an empty read from a vanished window gives false before the
// iterators are moved. The row first_row must lie within the picture.
bool X11Client::shows_rows(Window id, int width, int height,
                           const std::vector<traktory::Rgb>& expected, int first_row) {
    const auto first = static_cast<std::ptrdiff_t>(first_row) * width;
    const auto shown = pixels(id, width, height);
    return shown.size() == expected.size() &&
           std::equal(shown.begin() + first, shown.end(), expected.begin() + first);
}

}  // namespace testing_support
