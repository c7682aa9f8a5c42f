/*
 * Encodes an RGB picture as a PNG in memory and then writes it out chunk by chunk. Pixels become
 * unfiltered rows, zlib packs them, and only then is the file opened, so a failed compression
 * leaves no file behind. The write steps share one success flag, which stops further output after
 * the first short write.
 */
#include "tools/png.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>

namespace tools {

bool write_png(const std::string& path, const std::vector<traktory::Rgb>& rgb, int width,
               int height) {
    std::vector<unsigned char> raw;
    raw.reserve(rgb.size() * 3 + height);
    for (int y = 0; y < height; ++y) {
        // Each row starts with its filter type; 0 means the bytes are stored as they are.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const auto& p = rgb[static_cast<std::size_t>(y) * width + x];
            raw.insert(raw.end(), {p.r, p.g, p.b});
        }
    }
    // Worst-case size going in; compress2 replaces it with the real length, to which the buffer is
    // then cut.
    uLongf packed_size = compressBound(raw.size());
    std::vector<unsigned char> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), raw.size(), 9) != Z_OK) return false;
    packed.resize(packed_size);

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = true;
    auto be32 = [](std::vector<unsigned char>& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xFF);
    };
    auto chunk = [&](const char* type, const std::vector<unsigned char>& body) {
        std::vector<unsigned char> out;
        be32(out, static_cast<std::uint32_t>(body.size()));
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), body.begin(), body.end());
        // The checksum covers type and body but not the length field, hence the skip of 4 bytes.
        be32(out, static_cast<std::uint32_t>(crc32(0, out.data() + 4, body.size() + 4)));
        written = written && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    };
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    written = written && std::fwrite(signature, 1, sizeof signature, file) == sizeof signature;
    std::vector<unsigned char> header;
    be32(header, static_cast<std::uint32_t>(width));
    be32(header, static_cast<std::uint32_t>(height));
    // Bit depth 8, colour type 2 (RGB), then default compression and filtering, no interlacing.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});
    // fclose stands first so that the file is closed even after a failed write; it also reports
    // errors from flushing buffered data.
    return std::fclose(file) == 0 && written;
}

}  // namespace tools
