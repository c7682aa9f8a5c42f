// Writes the program's icon, the one the desktop shows, as RGBA bytes of SIZE x SIZE pixels
// row after row, for the page's tab (icon_png.mjs makes the PNG of them):
//   draw_icon OUTPUT SIZE

#include <charconv>
#include <cstdio>
#include <cstring>

#include "graph/offscreen.h"
#include "scene/icon.h"

int main(int argc, char** argv) {
    int size = 0;
    if (argc == 3) std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), size);
    if (size < 1) {
        (void)std::fprintf(stderr, "usage: %s OUTPUT SIZE\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    for (const traktory::Rgb& c : traktory::resampled(traktory::draw_icon(), size, size)) {
        const unsigned char rgba[4] = {c.r, c.g, c.b, 255};
        (void)std::fwrite(rgba, 1, 4, out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
