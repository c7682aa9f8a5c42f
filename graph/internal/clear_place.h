#pragma once

// Where a window that stands over the picture (the terminal the program was started from) goes
// so that what the picture shows stays in sight: a choice among rectangles, all in the same
// coordinates (the screen's), free of any window system.

#include "graph/graph.h"
#include "graph/surface.h"

namespace traktory {

// The place for a frame, nearest to where it stands (the distance its top left corner moves),
// inside room (the work area), its size kept:
// - where it stands, when it covers none of the content;
// - else the nearest place that covers none of it;
// - where no place does, the one that covers least of keep_clear and none of never_cover;
// - where even never_cover cannot be left uncovered, where it stands.
// A frame larger than room one way keeps to room's left (or top) edge that way.
Rect clear_place(const Rect& frame, const Rect& room, const Content& content);

}  // namespace traktory
