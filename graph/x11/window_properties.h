#pragma once

// What the window tells the window manager about itself.

#include <X11/Xlib.h>

#include "graph/internal/window_backend.h"
#include "graph/surface.h"

namespace traktory {

// Sets the window's title and class, its icon made from the drawing (none when it is
// empty), its size (area) and the way it is shown in the mode, that it never takes the
// keyboard, the process it belongs to, and that it is closed by the WM_DELETE_WINDOW
// protocol, whose atom it returns.
Atom set_window_properties(Display* display, ::Window window, WindowMode mode,
                           const XRectangle& area, const Surface& icon);

}  // namespace traktory
