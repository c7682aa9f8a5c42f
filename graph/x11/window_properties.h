#pragma once

// What the window tells the window manager about itself.

#include <X11/Xlib.h>

#include <vector>

#include "graph/internal/window_backend.h"
#include "graph/surface.h"
#include "graph/x11/server_wait.h"

namespace traktory {

// Sets the window's title and class, its size (area) and the way it is shown in the mode,
// that it never takes the keyboard, the process it belongs to, and that it is closed by the
// WM_DELETE_WINDOW protocol, whose atom it returns.
Atom set_window_properties(Display* display, ::Window window, WindowMode mode,
                           const XRectangle& area);

// The window's icon made from the drawing, in the sizes panels pick from, as the property's
// items; none when the drawing is empty.
std::vector<long> window_icon(const Surface& drawing);
// Sets the icon, in requests that each have room on the connection; false when the server
// took none of one in kServerPatience, or went away (connected: false once it has). Window
// managers and panels follow the property as it changes, so it can come after the window has
// shown.
bool set_window_icon(Display* display, ::Window window, const std::vector<long>& icon,
                     const ConnectionRoom& room, const bool& connected);

}  // namespace traktory
