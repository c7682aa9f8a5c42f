#pragma once

// Keys typed into the window, where the window manager gives it the keyboard although the
// window asks for none (weston's Xwayland does): handed to the console as the terminal's
// are, in the PC keyboard's vocabulary, with the time each arrived.

#include <X11/Xlib.h>

namespace traktory {

void hand_key_to_console(XKeyEvent event);

}  // namespace traktory
