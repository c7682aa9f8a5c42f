// Draws the program's icon with its own drawing library: the purple tractor on the track
// before the finish strip, written as PNG files of the given sizes:
//   make_icon OUTPUT_FOLDER SIZE...     (OUTPUT_FOLDER/SIZExSIZE.png)

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "graph/offscreen.h"
#include "graph/palette.h"
#include "scene/tractor.h"
#include "tools/png.h"

namespace {

// The drawing: 80 x 80 pixels, sky above the track, the tractor on it, the finish strip.
constexpr int kSide = 80;

void draw_icon() {
    traktory::init_offscreen_graph(kSide, kSide);
    SetFillStyle(kSolidFill, kBlue);
    Bar(0, 0, kSide - 1, 9);
    SetFillStyle(kSolidFill, kBrown);
    Bar(0, 10, kSide - 1, kSide - 1);
    SetFillStyle(kSolidFill, kWhite);
    Bar(kSide - 6, 10, kSide - 1, kSide - 1);
    draw_tractor(3, 8, kMagenta);
}

// The drawing at another size: each target pixel the average of 4 x 4 samples over its area.
std::vector<traktory::Rgb> resampled(const traktory::Surface& s, int size) {
    constexpr int kSamples = 4;
    std::vector<traktory::Rgb> out;
    out.reserve(static_cast<std::size_t>(size) * size);
    for (int ty = 0; ty < size; ++ty)
        for (int tx = 0; tx < size; ++tx) {
            int r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const int x = (tx * kSamples + sx) * s.width / (size * kSamples);
                    const int y = (ty * kSamples + sy) * s.height / (size * kSamples);
                    const traktory::Rgb c = traktory::kDefaultPalette[s.at(x, y)];
                    r += c.r, g += c.g, b += c.b;
                }
            constexpr int n = kSamples * kSamples;
            out.push_back({static_cast<std::uint8_t>((r + n / 2) / n),
                           static_cast<std::uint8_t>((g + n / 2) / n),
                           static_cast<std::uint8_t>((b + n / 2) / n)});
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        (void)std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    draw_icon();
    for (int i = 2; i < argc; ++i) {
        int size = 0;
        std::from_chars(argv[i], argv[i] + std::strlen(argv[i]), size);
        const std::string path =
            std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
        if (size < 1 ||
            !tools::write_png(path, resampled(traktory::graph_surface(), size), size, size)) {
            (void)std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
