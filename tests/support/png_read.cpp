/*
 * Decodes a PNG file into rows of RGB pixels. It walks the chunks, takes the size and format from
 * the header chunk and gathers the compressed data, then inflates it in one go, undoes the row
 * filters and copies out the colours. Formats other than the accepted ones, and data that does not
 * inflate to exactly the expected size, give no picture.
 */
#include "tests/support/png_read.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testing_support {
namespace {

std::uint32_t be32(const unsigned char* p) {
    // Each byte is widened to 32 unsigned bits before its shift, as a top byte of 128 or more
    // would not fit a signed int. The bytes 0, 0, 1, 0 give 256.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// The Paeth predictor of the PNG filters.
int paeth(int a, int b, int c) {
    // Picks whichever of left, above and upper left lies nearest to a + b - c, ties going to a,
    // then b. With a = 10, b = 20, c = 15 the estimate is 15 and c is chosen.
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes each row's filter in place; stride: bytes a row, without its filter byte.
bool unfilter(std::vector<unsigned char>& data, int height, std::size_t stride, int bpp) {
    // The row above the first one counts as all zeros.
    std::vector<unsigned char> previous(stride, 0);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = data.data() + y * (stride + 1);
        const int filter = row[0];
        unsigned char* p = row + 1;
        for (std::size_t i = 0; i < stride; ++i) {
            // Neighbours are taken a whole pixel back, so red is predicted from red; a row's first
            // pixel has zeros to its left.
            const int a = i >= static_cast<std::size_t>(bpp) ? p[i - bpp] : 0;
            const int b = previous[i];
            const int c = i >= static_cast<std::size_t>(bpp) ? previous[i - bpp] : 0;
            const int predicted = filter == 0   ? 0
                                  : filter == 1 ? a
                                  : filter == 2 ? b
                                  : filter == 3 ? (a + b) / 2
                                  : filter == 4 ? paeth(a, b, c)
                                                : -1;
            // Real predictions are never negative, so -1 marks an unknown filter type.
            if (predicted < 0) return false;
            // The sum wraps at 256: 250 + 10 is stored as 4.
            p[i] = static_cast<unsigned char>(p[i] + predicted);
        }
        // The next row is predicted from this row's restored bytes, not its filtered ones, so rows
        // must be undone from the top down.
        previous.assign(p, p + stride);
    }
    return true;
}

}  // namespace

// Places outside the picture come out black, so the result has w * h pixels wherever the area
// lies.
std::vector<traktory::Rgb> Picture::area(int x, int y, int w, int h) const {
    std::vector<traktory::Rgb> out;
    out.reserve(static_cast<std::size_t>(w) * h);
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            out.push_back(row >= 0 && row < height && column >= 0 && column < width
                              ? pixels[static_cast<std::size_t>(row) * width + column]
                              : traktory::Rgb{0, 0, 0});
    return out;
}

std::optional<Picture> read_png(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 8 || bytes[1] != 'P' || bytes[2] != 'N' || bytes[3] != 'G')
        return std::nullopt;
    Picture picture;
    int channels = 0;
    std::vector<unsigned char> packed;
    // A chunk is a 4-byte length, a 4-byte type, the body and a 4-byte checksum: 12 bytes besides
    // the body. The first chunk follows the 8-byte signature.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = be32(&bytes[at]);
        const std::string type(bytes.begin() + at + 4, bytes.begin() + at + 8);
        const unsigned char* body = &bytes[at + 8];
        if (at + 12 + length > bytes.size()) return std::nullopt;
        if (type == "IHDR") {
            picture.width = static_cast<int>(be32(body));
            picture.height = static_cast<int>(be32(body + 4));
            const int depth = body[8], colour = body[9], interlace = body[12];
            // Colour type 2 is RGB and 6 is RGBA; 0 channels marks the unsupported ones.
            channels = colour == 2 ? 3 : colour == 6 ? 4 : 0;
            if (depth != 8 || channels == 0 || interlace != 0) return std::nullopt;
        } else if (type == "IDAT") {
            // The data chunks are pieces of one zlib stream, so they are joined before inflating.
            packed.insert(packed.end(), body, body + length);
        }
        at += 12 + length;
    }
    // Still 0 when no header chunk was found.
    if (channels == 0) return std::nullopt;
    const std::size_t stride = static_cast<std::size_t>(picture.width) * channels;
    // Each row has one filter byte in front: a picture 2 wide and 1 high in RGB needs 7 bytes.
    std::vector<unsigned char> data((stride + 1) * picture.height);
    uLongf size = data.size();
    if (uncompress(data.data(), &size, packed.data(), packed.size()) != Z_OK ||
        size != data.size() || !unfilter(data, picture.height, stride, channels))
        return std::nullopt;
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const unsigned char* p = data.data() + y * (stride + 1) + 1;
        // Stepping by channels passes over the alpha sample where there is one.
        for (int x = 0; x < picture.width; ++x, p += channels)
            picture.pixels.push_back({p[0], p[1], p[2]});
    }
    return picture;
}

}  // namespace testing_support
