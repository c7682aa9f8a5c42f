/*
 * Rectangles, ellipses and text are all painted as horizontal runs of one-byte colours, clipped to
 * the surface. An ellipse comes from a table of half-widths, one per row, which the filling and
 * the listing of its rows both read, so the two agree on its shape. Text becomes one small filled
 * rectangle per set glyph pixel. The only state kept between calls is each thread's own store of
 * recent half-width tables.
 */
#include "graph/internal/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graph/internal/font8x8.h"

namespace traktory {

namespace {

// Clips the columns only: y must already be a row of the surface.
void fill_span(Surface& surface, int y, int x1, int x2, std::uint8_t colour) {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, surface.width - 1);
    if (x1 <= x2) std::memset(surface.row(y) + x1, colour, static_cast<std::size_t>(x2 - x1) + 1);
}

std::uint64_t isqrt(std::uint64_t n) {
    // A double holds 53 bits, so the root of a larger n can come out slightly off; the two loops
    // step it to the exact floor.
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r > 0 && r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

// Half-width of the ellipse's row dy: the largest dx with
// (2dx)^2 / (2rx+1)^2 + (2dy)^2 / (2ry+1)^2 <= 1, or -1 for rows outside it.
int half_width(int dy, int rx, int ry) {
    // Within these rows 4 * dy * dy stays below (2 * ry + 1)^2, so the unsigned subtraction below
    // cannot wrap.
    if (dy < -ry || dy > ry) return -1;
    using u128 = unsigned __int128;
    const u128 a = static_cast<u128>(2 * rx + 1) * (2 * rx + 1);
    const u128 b = static_cast<u128>(2 * ry + 1) * (2 * ry + 1);
    const u128 dy2 = static_cast<u128>(4) * dy * dy;
    const u128 room = a * (b - dy2);  // (2dx)^2 * b <= room
    // Rounding the quotient down loses nothing, as dx * dx is whole. With rx = ry = 2 and dy = 2:
    // 25 * (25 - 16) / 100 gives 2, whose root gives a half-width of 1.
    return static_cast<int>(isqrt(static_cast<std::uint64_t>(room / (4 * b))));
}

// The half-widths of an ellipse's rows dy = -ry-1 .. ry+1, worked out once per pair of
// radii: the program draws thousands of ellipses with a handful of radii.
const std::vector<int>& half_widths(int rx, int ry) {
    // The reference returned holds only until this thread's next call, which may erase an entry or
    // move them all.
    struct Spans {
        int rx, ry;
        std::vector<int> widths;
    };
    constexpr std::size_t kKept = 16;
    thread_local std::vector<Spans> known;
    for (const auto& s : known)
        if (s.rx == rx && s.ry == ry) return s.widths;
    // The oldest entry goes first, however recently it was used.
    if (known.size() == kKept) known.erase(known.begin());
    std::vector<int> widths;
    widths.reserve(2 * static_cast<std::size_t>(ry) + 3);
    // The extra row at either end holds -1, so a caller can look one row above and below the
    // ellipse without a bounds check.
    for (int dy = -ry - 1; dy <= ry + 1; ++dy) widths.push_back(half_width(dy, rx, ry));
    known.push_back({rx, ry, std::move(widths)});
    return known.back().widths;
}

}  // namespace

Rect fill_rect(Surface& surface, Rect area, std::uint8_t colour) {
    const Rect clipped = intersect(area, surface.bounds());
    for (int y = clipped.top; y <= clipped.bottom; ++y)
        fill_span(surface, y, clipped.left, clipped.right, colour);
    return clipped;
}

Rect fill_ellipse(Surface& surface, int cx, int cy, int rx, int ry, std::uint8_t border,
                  std::uint8_t fill) {
    const Rect clipped = intersect({cx - rx, cy - ry, cx + rx, cy + ry}, surface.bounds());
    if (clipped.empty()) return clipped;
    const std::vector<int>& widths = half_widths(rx, ry);
    auto width_at = [&](int dy) {
        const int row = dy + ry + 1;  // from 0, for dy = -ry - 1
        return widths[static_cast<std::size_t>(row)];
    };
    for (int y = clipped.top; y <= clipped.bottom; ++y) {
        const int dy = y - cy;
        const int outer = width_at(dy);
        // Interior pixels have all four neighbours inside the shape.
        const int inner = std::min({outer - 1, width_at(dy - 1), width_at(dy + 1)});
        // With radii of 2 the middle row has outer 2 and inner 1: three pixels of fill between
        // single border pixels. The top row has no interior and is all border.
        if (inner >= 0) {
            fill_span(surface, y, cx - inner, cx + inner, fill);
            fill_span(surface, y, cx - outer, cx - inner - 1, border);
            fill_span(surface, y, cx + inner + 1, cx + outer, border);
        } else {
            fill_span(surface, y, cx - outer, cx + outer, border);
        }
    }
    return clipped;
}

void ellipse_rows(const Surface& surface, int cx, int cy, int rx, int ry, std::vector<Rect>& rows) {
    rows.clear();
    const Rect clipped = intersect({cx - rx, cy - ry, cx + rx, cy + ry}, surface.bounds());
    if (clipped.empty()) return;
    const std::vector<int>& widths = half_widths(rx, ry);
    for (int y = clipped.top; y <= clipped.bottom; ++y) {
        const int index = y - cy + ry + 1;  // from 0, for dy = -ry - 1
        const int outer = widths[static_cast<std::size_t>(index)];
        const Rect row = intersect({cx - outer, y, cx + outer, y}, clipped);
        // The bounding box can reach the surface where this narrower row does not.
        if (row.empty()) continue;
        Rect* last = rows.empty() ? nullptr : &rows.back();
        if (last && last->bottom == y - 1 && last->left == row.left && last->right == row.right)
            last->bottom = y;
        else
            rows.push_back(row);
    }
}

Rect draw_text(Surface& surface, int x, int y, std::string_view text, TextStyle style,
               std::uint8_t colour) {
    text = text.substr(0, std::min(text.size(), kMaxTextLength));
    const int cell = 8 * style.size;
    const int length = static_cast<int>(text.size());
    const bool vertical = style.direction == TextDirection::vertical;
    const Rect extent = vertical ? Rect{x - cell, y + 1, x - 1, y + cell * length}
                                 : Rect{x, y, x + cell * length - 1, y + cell - 1};
    // The corner where the first character starts: bottom left for vertical text. Only this point
    // decides whether to draw; blocks beyond the surface are clipped one by one.
    const int anchor_x = vertical ? x - cell : x;
    const int anchor_y = vertical ? y + cell * length : y;
    if (!surface.bounds().contains(anchor_x, anchor_y)) return {};

    for (int i = 0; i < length; ++i) {
        // Without the cast, characters from 128 up could index below the table where char is
        // signed.
        const auto& glyph = kFont8x8[static_cast<unsigned char>(text[i])];
        // Top-left corner of character i's cell; vertical strings run upwards.
        const int left = vertical ? x - cell : x + cell * i;
        // The first character takes the lowest cell: of three at size 1, it starts at y + 17 and
        // the last at y + 1.
        const int top = vertical ? y + 1 + cell * (length - 1 - i) : y;
        for (int gy = 0; gy < 8; ++gy) {
            for (int gx = 0; gx < 8; ++gx) {
                if (!(glyph[gy] & (0x80 >> gx))) continue;
                // A quarter turn counter-clockwise puts the glyph's top row on the left.
                const int bx = vertical ? left + gy * style.size : left + gx * style.size;
                const int by = vertical ? top + (7 - gx) * style.size : top + gy * style.size;
                fill_rect(surface, {bx, by, bx + style.size - 1, by + style.size - 1}, colour);
            }
        }
    }
    // Covers the whole cells, unpainted glyph background included.
    return intersect(extent, surface.bounds());
}

}  // namespace traktory
