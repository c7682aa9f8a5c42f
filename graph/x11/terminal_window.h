#pragma once

// The terminal the program was started from, which holds the menu: the window is stacked
// below it, so that a new user sees the menu beside the picture and knows where to type.

#include <X11/Xlib.h>

namespace traktory {

// The terminal's top-level window, found as terminal programs find it: the window that
// WINDOWID names (xterm, rxvt, st, kitty, alacritty and konsole set it), else the one with
// the keyboard focus; 0 when neither is a shown window other than ours. Called before ours
// is mapped, while the focus is still where the program was started.
::Window terminal_window(Display* display);

// Asks the window manager to stack the window directly below the other one: through the
// desktop's conventions where the manager supports the request, else as the window system's
// conventions for clients say. A manager that ignores it leaves the stacking as it was.
void stack_below(Display* display, ::Window window, ::Window above);

}  // namespace traktory
