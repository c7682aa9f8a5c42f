#pragma once

// How the palette's colours appear on an X screen, for every kind of visual.

#include <X11/Xlib.h>

#include <vector>

#include "graph/palette.h"

namespace traktory {

// The screen pixel of each of the 256 palette indices. A true colour visual has the
// palette's colours rounded to its bits; any other takes them from the screen's shared
// colormap, or the nearest it holds when it has no cell to spare.
std::vector<unsigned long> pixel_table(Display* display, Visual* visual);

// The pixel of any colour on a true colour visual, its components rounded to the visual's bits.
unsigned long true_colour_pixel(const Visual* visual, const Rgb& colour);

}  // namespace traktory
