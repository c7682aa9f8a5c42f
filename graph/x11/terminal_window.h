#pragma once

// The terminal the program was started from, which holds the menu: the window is stacked
// below it, so that a new user sees the menu beside the picture and knows where to type.

#include <X11/Xlib.h>

namespace traktory {

// The window WINDOWID names, in decimal as terminals write it (0x... is taken as well); 0
// where it names none.
::Window terminal_named_by_environment();
// Whether the window is one of the server's: WINDOWID may be stale, or of another server.
bool window_exists(Display* display, ::Window window);

// The terminal's client window, found as terminal programs find it: the window that WINDOWID
// names (xterm, rxvt, st, kitty, alacritty and konsole set it) where it belongs to one of the
// program's ancestors (see own_terminal.h), else the one with the keyboard focus. Only a
// client that the window manager manages and shows counts: the window or its client child
// carries WM_STATE in the normal state, it is not override-redirect, and it is not the window
// manager's own check window or inside it. 0 when neither candidate is one (no window
// manager, the focus on the root or on the manager's windows): no request of the program may
// then name another client's window. Called before ours is mapped, while the focus is still
// where the program was started.
::Window terminal_window(Display* display, ::Window own);

// Asks the window manager to stack the window directly below the terminal, and so in front of
// every other window the terminal was in front of. A manager that ignores it leaves the
// stacking as it was.
void stack_below(Display* display, ::Window window, ::Window terminal);

// Whether the window manager says it takes the request (a _NET_ atom) from clients.
bool supported(Display* display, Atom request);

}  // namespace traktory
