// Writes the picture that the program shows after menu keys, drawn offscreen, as RGBA bytes
// row after row: what the web tests expect the page's canvas to show.
//   picture_driver OUTPUT WIDTH HEIGHT [KEYS [SHOWN_WIDTH SHOWN_HEIGHT]]
// KEYS are menu keys from 1, 2 and 4, handled after the landscape as the menu handles them;
// with a shown size, the picture resampled to it, as a page too small for it shows it.

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "graph/graph.h"
#include "graph/offscreen.h"
#include "graph/palette.h"
#include "scene/tractor.h"
#include "tests/support/offscreen_render.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT WIDTH HEIGHT [KEYS [SHOWN_WIDTH SHOWN_HEIGHT]]\n",
                     argv[0]);
        return 2;
    }
    testing_support::paint_scene(std::atoi(argv[2]), std::atoi(argv[3]));
    for (char key : std::string_view(argc > 4 ? argv[4] : "")) {
        if (key == '1') PRVYTRAKTOR();
        if (key == '2') DRUHYTRAKTOR();
        if (key == '4') ClearDevice();
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const traktory::Surface& surface = traktory::graph_surface();
    std::vector<traktory::Rgb> colours;
    if (argc > 6) {
        colours = traktory::resampled(surface, std::atoi(argv[5]), std::atoi(argv[6]));
    } else {
        colours.reserve(surface.pixels.size());
        for (std::uint8_t index : surface.pixels)
            colours.push_back(traktory::kDefaultPalette[index]);
    }
    for (const traktory::Rgb& c : colours) {
        const unsigned char rgba[4] = {c.r, c.g, c.b, 255};
        std::fwrite(rgba, 1, 4, out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
