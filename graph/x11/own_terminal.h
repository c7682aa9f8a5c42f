#pragma once

// Whether a client window is the program's own terminal, and not another program's window
// that the environment happens to name: a WINDOWID inherited from elsewhere (a terminal that
// started a session manager, a script that set it by hand) must not hand another client's
// window to the program.

#include <X11/Xlib.h>

namespace traktory {

// Whether the client window says it belongs to a process the program descends from, on this
// host (_NET_WM_PID and WM_CLIENT_MACHINE, as xterm and the other terminals set them). A
// window that does not say so does not count.
bool belongs_to_an_ancestor(Display* display, ::Window client);

}  // namespace traktory
