#pragma once

// A Linux desktop runs X11 or Wayland, or Wayland with X11 beside it (Xwayland): the program
// has a backend for each (x11/, wayland/) and settles once, at the first call of the window
// contract, which of them serves the run (linux_windows.cpp).

#include <memory>
#include <string>

#include "graph/graph.h"
#include "graph/internal/window_backend.h"

namespace traktory {

// The window system for a run: the one asked for; else Wayland where a compositor runs and
// the terminal is not an X client this side can find (there X11 serves better, since it can
// move the terminal off the track, which Wayland lets no client do); else X11.
WindowSystem pick_window_system(WindowSystem asked, bool compositor_running, bool terminal_on_x);

// x11/: the contract's two calls, and whether WINDOWID names a window on DISPLAY's server.
WindowMode detect_x11_window_mode();
std::unique_ptr<Window> open_x11_window(WindowMode mode, const WindowChoice& choice,
                                        Canvas& canvas);
bool x11_terminal_found();

// wayland/: opening the window (which a Wayland desktop always maximizes by default), and why
// WAYLAND_DISPLAY names no compositor that takes connections ("" where it does).
std::unique_ptr<Window> open_wayland_window(WindowMode mode, const WindowChoice& choice,
                                            Canvas& canvas);
std::string wayland_compositor_absent();

}  // namespace traktory
