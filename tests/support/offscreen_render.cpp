/*
 * Draws the landscape and tractors into the drawing library's own surface in memory and hands out
 * its pixels. That surface is shared: each initialisation sets up the one that later drawing calls
 * and pixel reads use, so it must come before them.
 */
#include "tests/support/offscreen_render.h"

#include "graph/graph.h"
#include "graph/offscreen.h"
#include "scene/landscape.h"
#include "scene/tractor.h"

namespace testing_support {

void scene() {
    OBLOHA();
    KOPCE();
    OKOLIE();
}

void scene_with_tractors() {
    scene();
    PRVYTRAKTOR();
    DRUHYTRAKTOR();
}

void paint_scene(int width, int height) {
    traktory::init_offscreen_graph(width, height);
    scene();
}

std::uint8_t pixel(int x, int y) {
    return traktory::graph_surface().at(x, y);
}

std::vector<traktory::Rgb> rgb_of(const traktory::Surface& surface) {
    std::vector<traktory::Rgb> rgb;
    rgb.reserve(surface.pixels.size());
    // A surface pixel is an index into the palette, not a colour.
    for (std::uint8_t p : surface.pixels) rgb.push_back(traktory::kDefaultPalette[p]);
    return rgb;
}

std::vector<traktory::Rgb> offscreen(int width, int height, void (*draw)()) {
    traktory::init_offscreen_graph(width, height);
    // draw takes no surface; it paints on the one just initialised.
    draw();
    return rgb_of(traktory::graph_surface());
}

}  // namespace testing_support
