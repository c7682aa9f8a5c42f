#pragma once

// What the graphics library draws on: a surface of palette indices, and the rectangles that
// say which part of it a drawing changed.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/pixel_memory.h"

namespace traktory {

// A rectangle of pixels with both corners included; empty when a corner passes the other.
struct Rect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool empty() const { return left > right || top > bottom; }
    int width() const { return empty() ? 0 : right - left + 1; }
    int height() const { return empty() ? 0 : bottom - top + 1; }
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool operator==(const Rect&) const = default;
};

inline Rect intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The drawing surface: one palette index per pixel, row after row.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t, PixelAllocator<std::uint8_t>> pixels;

    Surface() = default;
    Surface(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}

    Rect bounds() const { return {0, 0, width - 1, height - 1}; }
    std::uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint8_t* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * width;
    }
    std::uint8_t at(int x, int y) const { return row(y)[x]; }
};

}  // namespace traktory
