#pragma once

// Where the terminal goes beside the picture: off the track and the result as the window
// shows them on the screen now.

#include "graph/graph.h"
#include "graph/internal/window_geometry.h"
#include "graph/surface.h"
#include "graph/x11/window_state.h"

namespace traktory {

// Moves the terminal off what in_sight names of the canvas, as the window shows it on the
// screen. Makes round trips: call it once the server has just answered.
void place_terminal_beside(OsResources& os, const WindowGeometry& geometry, Rect canvas_bounds,
                           const Content& in_sight);

}  // namespace traktory
