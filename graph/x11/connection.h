#pragma once

// The window's connection to the X server: opened once for DetectGraph and the window, made
// safe from Xlib's habit of ending the process, and left alone once the server is lost.

#include <X11/Xlib.h>

#include "graph/x11/display_failure.h"

namespace traktory {

// The connection DetectGraph opened, or a new one where it opened none; with the atoms the
// window layer names already asked for, all in one round trip.
OpenedDisplay take_connection();

// Opens the connection for DetectGraph and keeps it for the window: closing it could leave
// the server without clients, and resetting, just when the window connects.
Display* connection_for_detection();

// Neither a failed request nor a lost server ends the process: Xlib's own handlers would.
// Once the server is gone, connected turns false, and every later Xlib call on the display
// is unsafe.
void survive_server_errors(Display* display, bool* connected);

// Keeps the connection to a server that went away or stopped answering until the process
// ends: Xlib cannot free it safely any more.
void keep_lost_connection(Display* display, GC gc);

}  // namespace traktory
