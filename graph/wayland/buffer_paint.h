#pragma once

// The canvas painted into a buffer of the window's: in blocks of the scale, or resampled.

#include "graph/internal/window_geometry.h"
#include "graph/surface.h"
#include "graph/wayland/shm_buffers.h"

namespace traktory {

// Where an area of the canvas shows in the buffer.
BufferArea buffer_area(const WindowGeometry& geometry, Rect canvas_area);

// Brings an area of the buffer up to date from the canvas.
void paint(ShmBuffer& buffer, const Surface& canvas, const WindowGeometry& geometry,
           BufferArea area);

}  // namespace traktory
