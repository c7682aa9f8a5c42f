#pragma once

// A picture written as a PNG file: the installed icons, and the tests' screenshots.

#include <string>
#include <vector>

#include "graph/palette.h"

namespace tools {

// Writes an RGB image as a PNG file.
bool write_png(const std::string& path, const std::vector<traktory::Rgb>& rgb, int width,
               int height);

}  // namespace tools
