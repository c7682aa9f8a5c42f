#pragma once

// What the window manager says about the screen, read from the root window's properties.

#include <X11/Xlib.h>

namespace traktory {

// The atom of that name, made on the server when it has none yet.
Atom atom(Display* display, const char* name);

// Whether a window manager that follows the desktop's conventions runs on the screen.
bool window_manager_running(Display* display);

// The first desktop's work area, or the whole screen where the window manager gives none.
XRectangle work_area(Display* display);

}  // namespace traktory
