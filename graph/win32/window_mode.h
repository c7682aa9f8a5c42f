#pragma once

// Which of the two windows Windows offers has the larger client area.

#include "graph/internal/window_backend.h"
#include "graph/internal/window_geometry.h"

namespace traktory {

// The mode with the larger client area, widths compared first; the maximized window wins a tie.
WindowMode larger_window(WindowSize maximized, WindowSize framed);

}  // namespace traktory
