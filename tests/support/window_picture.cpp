/*
 * Works on pictures held as flat vectors, row after row, with the pixel (x, y) at y * width + x.
 * difference() puts a mismatch into words, in_palette() and scaled() make a changed picture from a
 * given one, and text_in_window() tells which of three known texts stands at a fixed place. The
 * width is passed separately and must be the picture's own and above 0, or rows and columns come
 * out wrong.
 */
#include "tests/support/window_picture.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string_view>
#include <tuple>

#include "graph/graph.h"
#include "tests/support/glyphs.h"

namespace testing_support {

std::string difference(const std::vector<traktory::Rgb>& shown,
                       const std::vector<traktory::Rgb>& expected, int width, int first_row) {
    std::ostringstream told;
    // The loop below indexes both pictures by the same number, so they must be of one size.
    if (shown.size() != expected.size()) {
        told << "the window holds " << shown.size() << " pixels, not " << expected.size();
        return told.str();
    }
    auto rgb = [](const traktory::Rgb& c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    std::size_t differing = 0, first = shown.size();
    // Rows above first_row are skipped, but i still counts from the picture's top, so the place
    // told is one in the whole picture.
    for (auto i = static_cast<std::size_t>(first_row) * static_cast<std::size_t>(width);
         i < shown.size(); ++i) {
        if (shown[i] == expected[i]) continue;
        if (differing++ == 0) first = i;
    }
    told << differing << " pixels differ";
    if (differing > 0) {
        const auto w = static_cast<std::size_t>(width);
        // At a width of 80, index 165 is told as (5, 2).
        told << ", the first at (" << first % w << ", " << first / w << "): " << rgb(shown[first])
             << " shown, " << rgb(expected[first]) << " expected";
    }
    return told.str();
}

std::vector<traktory::Rgb> in_palette(std::vector<traktory::Rgb> colours) {
    std::map<std::tuple<int, int, int>, traktory::Rgb> nearest;
    for (auto& c : colours) {
        // Each distinct colour is searched for once; later pixels of that colour take the answer
        // from the map.
        auto [at, added] = nearest.try_emplace({c.r, c.g, c.b});
        if (added) {
            auto distance = [&](const traktory::Rgb& p) {
                // Differences are signed: 10 against 200 gives -190, and its square 36100 counts
                // the same either way round.
                const int dr = p.r - c.r, dg = p.g - c.g, db = p.b - c.b;
                return dr * dr + dg * dg + db * db;
            };
            // Of two equally near colours the earlier in the palette wins.
            at->second = *std::min_element(
                traktory::kDefaultPalette.begin(), traktory::kDefaultPalette.end(),
                [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
        }
        c = at->second;
    }
    return colours;
}

std::vector<traktory::Rgb> scaled(const std::vector<traktory::Rgb>& picture, int width, int n,
                                  int scaled_width, int scaled_height) {
    const int height = static_cast<int>(picture.size()) / width;
    // What the blocks do not reach stays black: 2 pixels at n = 3 fill 6 columns of a scaled width
    // of 8. At a scaled width of 5 the second block is cut to 2 columns.
    std::vector<traktory::Rgb> out(static_cast<std::size_t>(scaled_width) * scaled_height,
                                   traktory::kDefaultPalette[kBlack]);
    // Blocks that reach past the scaled picture's edge are cut there, as the window cuts them.
    for (int y = 0; y < std::min(height * n, scaled_height); ++y)
        for (int x = 0; x < std::min(width * n, scaled_width); ++x)
            out[static_cast<std::size_t>(y) * scaled_width + x] =
                picture[static_cast<std::size_t>(y / n) * width + x / n];
    return out;
}

// The pixels must reach row 465 and, for the texts of 22 letters, column 951, as they are read
// without a bounds check.
std::string text_in_window(const std::vector<traktory::Rgb>& pixels, int width) {
    for (const std::string_view text :
         {"fialovy traktor vyhral", "cerveny traktor vyhral", "remiza"}) {
        bool match = true;
        for (int y = 450; y <= 465 && match; ++y)
            for (int x = 600; x < 600 + 16 * static_cast<int>(text.size()) && match; ++x) {
                // Each glyph dot covers 2 x 2 pixels, so a letter takes 16 columns. The pixel
                // (621, 453) belongs to letter 1, dot column 2, dot row 1.
                const bool set = glyph_bit(text[(x - 600) / 16], (x - 600) % 16 / 2, (y - 450) / 2);
                const auto& p = pixels[static_cast<std::size_t>(y) * width + x];
                // A set dot must be black and an unset one any other colour; one pixel that breaks
                // this rules the text out.
                if (set != (p == traktory::kDefaultPalette[kBlack])) match = false;
            }
        if (match) return std::string(text);
    }
    return "";
}

}  // namespace testing_support
