#pragma once

// How the palette's colours appear on an X screen, for every kind of visual.

#include <X11/Xlib.h>

#include <vector>

namespace traktory {

// The screen pixel of each of the 256 palette indices. A true colour visual has the
// palette's colours rounded to its bits; any other takes them from the screen's shared
// colormap, or the nearest it holds when it has no cell to spare.
std::vector<unsigned long> pixel_table(Display* display, Visual* visual);

}  // namespace traktory
