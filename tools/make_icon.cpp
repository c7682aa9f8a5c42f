// Writes the program's icon as PNG files of the given sizes:
//   make_icon OUTPUT_FOLDER SIZE...     (OUTPUT_FOLDER/SIZExSIZE.png)

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "graph/offscreen.h"
#include "scene/icon.h"
#include "tools/png.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        (void)std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    // Drawn once before the loop; each requested size is resampled from this one surface.
    const traktory::Surface icon = traktory::draw_icon();
    for (int i = 2; i < argc; ++i) {
        int size = 0;
        // Text without leading digits, or a number too large for int, leaves size at 0, which the
        // check below turns into a failure; "64x" still gives 64.
        std::from_chars(argv[i], argv[i] + std::strlen(argv[i]), size);
        const std::string path =
            std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
        // The size test comes first, so resampling never sees zero or a negative. The first
        // failure ends the run, and files already written stay.
        if (size < 1 ||
            !tools::write_png(path, traktory::resampled(icon, size, size), size, size)) {
            (void)std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
