#pragma once

// What the window manager says about the screen, read from the root window's properties.

#include <X11/Xlib.h>

#include <vector>

namespace traktory {

// The atom of that name, made on the server when it has none yet.
Atom atom(Display* display, const char* name);
// Asks for all the atoms the window layer names in one round trip, which Xlib keeps, so that
// atom() then finds each without a round trip of its own.
void intern_known_atoms(Display* display);

// The 32-bit items of the window's property, of that type, at most longest of them; none
// where the window has no such property.
std::vector<long> property_items(Display* display, ::Window window, Atom property, Atom type,
                                 long longest);

// The window manager's own check window (which it may focus when no client has the focus),
// or 0 where no manager that follows the desktop's conventions runs.
::Window manager_check_window(Display* display);
// Whether a window manager that follows the desktop's conventions runs on the screen.
bool window_manager_running(Display* display);
// Whether a client takes the screen's map requests, as every window manager does, whether
// it follows the conventions or not: then a window shows once that client has placed it.
bool maps_redirected(Display* display);

// The first desktop's work area, or the whole screen where the window manager gives none
// or an empty one.
XRectangle work_area(Display* display);

// The widths of a frame's four sides, and whether the window manager told them.
struct Extents {
    long left = 0, right = 0, top = 0, bottom = 0;
    bool known = false;
};
// The frame the window manager puts around a new window, as it answers for one of ours that
// is never shown; none when it does not answer within a moment.
Extents frame_extents(Display* display);
// The frame the window manager put around the window; none before it does.
Extents frame_extents(Display* display, ::Window window);

}  // namespace traktory
