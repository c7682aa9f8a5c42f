/*
 * Decodes a PNG into a list of RGB pixels, returning nothing when the data doesn't fit what it
 * supports. The chunk walk takes the dimensions and pixel size from the header and joins the
 * compressed parts; the joined stream is inflated in one go, the row filters are undone in place,
 * and the colours are copied out. Filters must be undone from the top row down, since a row may be
 * predicted from the one above.
 */
#include "tools/png.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tools {
namespace {

// PNG integers are big-endian. The cast keeps a first byte of 128 or more from overflowing a
// signed int when shifted by 24.
std::uint32_t be32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The predictor of filter type 4: of left, above and upper left, the one nearest to
// left + above - upper left.
int paeth(int a, int b, int c) {
    // With a=10, b=20, c=12, p is 18 and the distances are 8, 2 and 6, so b wins. Ties go to a,
    // then b, then c; the encoder used the same order, so changing it would corrupt pixels.
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes each row's filter in place; rows: the inflated data, a filter byte before each row.
bool unfilter(std::vector<unsigned char>& rows, std::size_t row_bytes, int height, int bpp) {
    const std::size_t stride = row_bytes + 1;
    for (int y = 0; y < height; ++y) {
        // Points past the filter byte, which is therefore row[-1]; going back one stride gives the
        // same column in the row above.
        unsigned char* row = rows.data() + y * stride + 1;
        const unsigned char* above = y > 0 ? row - stride : nullptr;
        const int filter = row[-1];
        for (std::size_t i = 0; i < row_bytes; ++i) {
            // Neighbours are whole pixels away, so bytes of the same channel are compared: for
            // RGB, byte 5 looks back to byte 2. Those outside the picture count as 0.
            const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
            const int b = above ? above[i] : 0;
            const int c = above && i >= static_cast<std::size_t>(bpp) ? above[i - bpp] : 0;
            int predicted = 0;
            switch (filter) {
                case 0:
                    break;
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    predicted = (a + b) / 2;
                    break;
                case 4:
                    predicted = paeth(a, b, c);
                    break;
                default:
                    return false;
            }
            // The sum wraps modulo 256, as the filter requires: 250 + 10 gives 4. Later bytes and
            // the next row read this restored value.
            row[i] = static_cast<unsigned char>(row[i] + predicted);
        }
    }
    return true;
}

}  // namespace

std::optional<Picture> read_png(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    // 8 signature bytes plus a whole header chunk: 4 length, 4 type, 13 body and 4 checksum.
    if (file.size() < 8 + 25) return std::nullopt;
    int width = 0, height = 0, bpp = 0;
    std::vector<unsigned char> packed;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = be32(&file[at]);
        // The 12 are the length, type and checksum fields around the body.
        if (at + 12 + length > file.size()) return std::nullopt;
        const std::string type(file.begin() + at + 4, file.begin() + at + 8);
        const unsigned char* body = &file[at + 8];
        if (type == "IHDR") {
            width = static_cast<int>(be32(body));
            height = static_cast<int>(be32(body + 4));
            // 8-bit RGB or RGBA, not interlaced: what screenshooters write.
            if (body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[12] != 0)
                return std::nullopt;
            bpp = body[9] == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks, so the parts are joined
            // before inflating.
            packed.insert(packed.end(), body, body + length);
        }
        at += 12 + length;
    }
    // Also catches a file with no header chunk, where both are still 0.
    if (width <= 0 || height <= 0) return std::nullopt;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * bpp;
    std::vector<unsigned char> rows((row_bytes + 1) * height);
    uLongf size = rows.size();
    // The inflated size must match exactly, because unfilter and the copy below index rows by the
    // header's dimensions.
    if (uncompress(rows.data(), &size, packed.data(), packed.size()) != Z_OK ||
        size != rows.size() || !unfilter(rows, row_bytes, height, bpp))
        return std::nullopt;
    Picture picture{width, height, {}};
    picture.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Skips y full rows and this row's filter byte; a fourth, alpha byte is stepped over
            // and dropped.
            const unsigned char* p =
                rows.data() + y * (row_bytes + 1) + 1 + static_cast<std::size_t>(x) * bpp;
            picture.pixels.push_back({p[0], p[1], p[2]});
        }
    return picture;
}

}  // namespace tools
