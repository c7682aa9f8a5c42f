#pragma once

// The device-independent bitmap the window paints from: 8-bit, with the palette as its
// colour table, mirroring the canvas; or 32-bit, of the window's own pixels, where the
// window shows the canvas resampled.

#include <windows.h>

#include <cstdint>

#include "graph/internal/window_geometry.h"
#include "graph/surface.h"

namespace traktory {

struct CanvasBitmap {
    HBITMAP bitmap = nullptr;
    HDC memory = nullptr;  // holds the bitmap, to copy from
    std::uint8_t* bits = nullptr;
    int stride = 0;  // bytes from one row of the bitmap to the next
};

// Makes the bitmap for the canvas as the geometry shows it, and copies the canvas into it.
bool create_canvas_bitmap(CanvasBitmap& bitmap, const Surface& canvas,
                          const WindowGeometry& geometry);

// Copies an area of the canvas into the bitmap, once GDI has finished reading it.
void copy_to_bitmap(const CanvasBitmap& bitmap, const Surface& canvas,
                    const WindowGeometry& geometry, Rect area);

void destroy_canvas_bitmap(const CanvasBitmap& bitmap);

}  // namespace traktory
