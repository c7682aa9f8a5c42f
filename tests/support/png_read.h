#pragma once

// A screenshot a compositor's tool wrote as a PNG file, read back as RGB pixels: 8 bits a
// sample, RGB or RGBA, not interlaced, as cairo writes them.

#include <optional>
#include <string>
#include <vector>

#include "graph/palette.h"

namespace testing_support {

struct Picture {
    int width = 0, height = 0;
    std::vector<traktory::Rgb> pixels;  // row after row

    // The area's pixels, row after row.
    std::vector<traktory::Rgb> area(int x, int y, int w, int h) const;
};

// The picture, or nothing for a file that is not such a PNG.
std::optional<Picture> read_png(const std::string& path);

}  // namespace testing_support
