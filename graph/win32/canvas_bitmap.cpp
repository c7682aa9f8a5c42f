/*
 * Builds a top-down GDI bitmap whose pixels can be written directly, and copies the canvas into
 * it. The geometry's resample() picks the pixel format at creation and the way of copying
 * afterwards, so both calls need to agree on it. Creation also selects the bitmap into a memory
 * device context, for GDI to copy from, and fills it through copy_to_bitmap; later calls refresh
 * one area at a time.
 */
#include "graph/win32/canvas_bitmap.h"

#include <cstring>
#include <vector>

#include "graph/palette.h"

namespace traktory {
namespace {

// BITMAPINFO itself ends in a single colour entry; this layout has room for the 256 that the
// header announces.
struct PaletteBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

bool create_palette_bitmap(CanvasBitmap& bitmap, const Surface& canvas) {
    PaletteBitmapInfo info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = canvas.width;
    info.header.biHeight = -canvas.height;  // rows top first
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 256;
    for (int i = 0; i < 256; ++i) {
        const Rgb c = kDefaultPalette[i];
        info.colours[i] = RGBQUAD{c.b, c.g, c.r, 0};
    }
    void* bits = nullptr;
    bitmap.bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                     &bits, nullptr, 0);
    if (!bitmap.bitmap) return false;
    bitmap.bits = static_cast<std::uint8_t*>(bits);
    // Rows of a device-independent bitmap are padded to 4 bytes: a width of 5 gives (5 + 3) & ~3 =
    // 8, while a width of 8 stays 8.
    bitmap.stride = (canvas.width + 3) & ~3;
    return true;
}

// A 32-bit bitmap of the window's size, for the canvas resampled.
bool create_resampled_bitmap(CanvasBitmap& bitmap, const Resample& r) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = r.target_width();
    info.bmiHeader.biHeight = -r.target_height();  // rows top first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap.bitmap) return false;
    bitmap.bits = static_cast<std::uint8_t*>(bits);
    // Rows of 4-byte pixels end on a 4-byte boundary already, so no padding is added.
    bitmap.stride = r.target_width() * 4;
    return true;
}

}  // namespace

bool create_canvas_bitmap(CanvasBitmap& bitmap, const Surface& canvas,
                          const WindowGeometry& geometry) {
    const Resample* r = geometry.resample();
    if (!(r ? create_resampled_bitmap(bitmap, *r) : create_palette_bitmap(bitmap, canvas)))
        return false;
    bitmap.memory = CreateCompatibleDC(nullptr);
    SelectObject(bitmap.memory, bitmap.bitmap);
    copy_to_bitmap(bitmap, canvas, geometry, canvas.bounds());
    return true;
}

void copy_to_bitmap(const CanvasBitmap& bitmap, const Surface& canvas,
                    const WindowGeometry& geometry, Rect area) {
    GdiFlush();
    if (const Resample* r = geometry.resample()) {
        const Rect shown = r->target_area(area);
        std::vector<Rgb> row(static_cast<std::size_t>(shown.width()));
        for (int y = shown.top; y <= shown.bottom; ++y) {
            r->row(canvas, y, shown.left, shown.right, row.data());
            std::uint8_t* out = bitmap.bits + static_cast<std::size_t>(y) * bitmap.stride +
                                static_cast<std::size_t>(shown.left) * 4;
            for (const Rgb& c : row) {
                *out++ = c.b;
                *out++ = c.g;
                *out++ = c.r;
                *out++ = 0;
            }
        }
        return;
    }
    // The canvas bytes are palette indices that the bitmap's colour table resolves, so each row is
    // copied unchanged, one byte a pixel.
    for (int y = area.top; y <= area.bottom; ++y)
        std::memcpy(bitmap.bits + static_cast<std::size_t>(y) * bitmap.stride + area.left,
                    canvas.row(y) + area.left, static_cast<std::size_t>(area.width()));
}

void destroy_canvas_bitmap(const CanvasBitmap& bitmap) {
    // The device context goes first, as a bitmap still selected into one cannot be deleted. Null
    // handles are skipped.
    if (bitmap.memory) DeleteDC(bitmap.memory);
    if (bitmap.bitmap) DeleteObject(bitmap.bitmap);
}

}  // namespace traktory
