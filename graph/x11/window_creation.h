#pragma once

// Making the X11 window on a connection: in the size the mode asks for, with its properties
// and the terminal it stands behind, mapped and shown.

#include <string>

#include "graph/graph.h"
#include "graph/internal/window_backend.h"
#include "graph/x11/startup_watch.h"
#include "graph/x11/window_state.h"

namespace traktory {

// Creates the window on os.display in the size the mode asks for, finds the terminal the
// program was started from and maps the window; why it could not, if it could not.
std::string create_window(OsResources& os, WindowMode mode, const WindowChoice& choice);

// A window manager that did not tell its frame beforehand has put it around the window now;
// where the chosen window in its frame runs out of the work area, it is made smaller.
void fit_chosen_into_frame(OsResources& os, const WindowChoice& choice);

// Waits for the window manager to show the window, following the size it gives it; false
// where the server went away meanwhile.
bool wait_until_exposed(OsResources& os, StartupWatch& watch);

}  // namespace traktory
