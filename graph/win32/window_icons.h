#pragma once

// The window's icons in the taskbar and in Alt+Tab, made from the drawing the installed
// icons are made from.

#include <windows.h>

#include "graph/surface.h"

namespace traktory {

struct WindowIcons {
    HICON big = nullptr, small = nullptr;
};

// Gives the window icons of the sizes the system asks for, made from the drawing; none when
// the drawing is empty. The window holds them until destroy_icons.
WindowIcons set_window_icons(HWND window, const Surface& drawing);

void destroy_icons(const WindowIcons& icons);

}  // namespace traktory
