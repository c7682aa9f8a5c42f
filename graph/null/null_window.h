#pragma once

// The window backend without a window, for the unit tests: window_backend.h's calls kept in
// memory, on the program's thread alone. Its screen is a surface that a flush copies the
// presented areas to from the canvas, so that a test sees what a window would show and when;
// a test reads and sets it all through null_screen().
//
// What it does not do, of window_backend.h's duties: it runs no window thread (2, 14, 18) and
// no timer (12: with one thread a change waits for the next flush, as on a web page), repaints
// no damage (13: nothing covers its screen), never shows the canvas smaller than chosen (7:
// its screen holds any window), moves no terminal (8: there is none), and has no window system
// to lose (17); the window closes only by close_null_window().

#include <optional>
#include <string>
#include <vector>

#include "graph/internal/window_backend.h"
#include "graph/surface.h"

namespace traktory {

struct NullScreen {
    // What the test sets before the window opens.
    int width = 1024, height = 768;  // the room a maximized or a screen-sized window fills
    WindowMode detected = WindowMode::maximized;  // what detect_window_mode() says
    bool refuses = false;                         // open_window() fails, as without a display

    // What the window was given and shows.
    bool showing = false;  // open, and not closed
    std::optional<WindowMode> mode;
    std::string title;
    int scale = 0;  // the block a canvas pixel shows as
    Surface icon;
    Surface shown;  // the picture as the flushes left it, at the canvas's size
    int presents = 0, flushes = 0;
    std::vector<Rect> pending;  // presented since the last flush
    std::string label, news;    // as describe() gave them last
};

NullScreen& null_screen();

// The user closes the window: from now on the program draws only into the canvas.
void close_null_window();

}  // namespace traktory
