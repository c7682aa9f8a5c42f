#pragma once

// A picture written as a PNG file: the installed icons, and the tests' screenshots.

#include <optional>
#include <string>
#include <vector>

#include "graph/palette.h"

namespace tools {

// Writes an RGB image as a PNG file.
bool write_png(const std::string& path, const std::vector<traktory::Rgb>& rgb, int width,
               int height);

struct Picture {
    int width, height;
    std::vector<traktory::Rgb> pixels;  // row after row
};
// Reads an 8-bit RGB or RGBA PNG file (the alpha left out); none for another kind, or a file
// that is not a whole PNG.
std::optional<Picture> read_png(const std::string& path);

}  // namespace tools
