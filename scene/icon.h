#pragma once

// The program's icon, drawn with its own library: the purple tractor on the track before the
// finish strip. The installed icons and the window's are this drawing at their sizes.

#include "graph/surface.h"

namespace traktory {

// Draws on a surface of its own without a window, so it must come before InitGraph.
Surface draw_icon();

}  // namespace traktory
