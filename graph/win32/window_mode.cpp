/*
 * Picks a window mode by client size: framed 1904 by 900 beats maximized 1900 by 1000, on width
 * alone.
 */
#include "graph/win32/window_mode.h"

namespace traktory {

WindowMode larger_window(WindowSize maximized, WindowSize framed) {
    if (framed.width != maximized.width)
        return framed.width > maximized.width ? WindowMode::screen : WindowMode::maximized;
    return framed.height > maximized.height ? WindowMode::screen : WindowMode::maximized;
}

}  // namespace traktory
