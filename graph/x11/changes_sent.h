#pragma once

// The changes of the canvas on their way to the X11 window, in requests that each have room
// on the connection.

#include <cstddef>

#include "graph/internal/changed_areas.h"
#include "graph/internal/window_geometry.h"
#include "graph/surface.h"
#include "graph/x11/window_state.h"

namespace traktory {

// The most a shared-memory image's request takes on the connection.
constexpr std::size_t kImageBytes = 40;

// Sends the changes of a window that shows the canvas in blocks: fills as filled
// rectangles, which carry no pixels, then the other areas as pixels from the canvas as it
// is now, which show over the fills whatever came first. False where the server made no
// room for them within its patience, or went away meanwhile.
bool send_changes(OsResources& os, const WindowGeometry& geometry, const Surface& canvas,
                  const ChangedAreas& changes);

}  // namespace traktory
