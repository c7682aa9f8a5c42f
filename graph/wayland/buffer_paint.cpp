#include "graph/wayland/buffer_paint.h"

#include <algorithm>
#include <vector>

#include "graph/palette.h"

namespace traktory {
namespace {

// The padding byte opaque too: some readers of the buffer (weston's screenshots) take it for
// alpha.
constexpr std::uint32_t xrgb(Rgb c) {
    return 0xff000000U | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// Each canvas pixel of the area as a block of scale x scale buffer pixels: a row of blocks
// made once, then copied to the block's other rows.
void paint_blocks(ShmBuffer& buffer, const Surface& canvas, int scale, Rect area) {
    const int left = area.left * scale;
    const int width = std::min(area.width() * scale, buffer.width() - left);
    if (width <= 0) return;
    for (int y = area.top; y <= area.bottom; ++y) {
        const int top = y * scale;
        if (top >= buffer.height()) break;
        std::uint32_t* first = buffer.row(top) + left;
        const std::uint8_t* source = canvas.row(y) + area.left;
        for (int x = 0; x < width; ++x) first[x] = xrgb(kDefaultPalette[source[x / scale]]);
        for (int i = 1; i < scale && top + i < buffer.height(); ++i)
            std::copy_n(first, width, buffer.row(top + i) + left);
    }
}

void paint_resampled(ShmBuffer& buffer, const Surface& canvas, const Resample& resample,
                     BufferArea area) {
    const int left = std::max(0, area.x);
    const int right = std::min({area.x + area.width, resample.target_width(), buffer.width()}) - 1;
    const int bottom = std::min({area.y + area.height, resample.target_height(), buffer.height()});
    if (right < left) return;
    std::vector<Rgb> colours(static_cast<std::size_t>(right - left + 1));
    for (int y = std::max(0, area.y); y < bottom; ++y) {
        resample.row(canvas, y, left, right, colours.data());
        std::transform(colours.begin(), colours.end(), buffer.row(y) + left, xrgb);
    }
}

}  // namespace

BufferArea buffer_area(const WindowGeometry& geometry, Rect canvas_area) {
    const WindowArea a = geometry.window_area(canvas_area);
    return {a.x, a.y, a.width, a.height};
}

void paint(ShmBuffer& buffer, const Surface& canvas, const WindowGeometry& geometry,
           BufferArea area) {
    if (const Resample* resample = geometry.resample()) {
        paint_resampled(buffer, canvas, *resample, area);
        return;
    }
    const Rect shown = geometry.canvas_area({area.x, area.y, area.width, area.height});
    if (!shown.empty()) paint_blocks(buffer, canvas, geometry.scale(), shown);
}

}  // namespace traktory
