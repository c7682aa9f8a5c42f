#pragma once

// The graphics window, one backend per operating system. A thread of the backend's own
// creates the window, repaints it from the canvas and destroys it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "graph/graph.h"
#include "graph/surface.h"

namespace traktory {

constexpr char kWindowTitle[] = "Graph window application";

// The backing image and the lock that the drawing thread and the window thread share.
struct Canvas {
    std::mutex lock;
    Surface surface;
};

// The window the screen allows: a maximized one, or a framed one as large as the screen
// (on X11 without a window manager: one that covers the screen); or a window of the size
// the user chose.
enum class WindowMode : std::int16_t { maximized = 0, screen = 1, chosen = 2 };

class Window {
  public:
    virtual ~Window() = default;
    // Takes note of a changed rectangle of the canvas, to be shown by the next flush, and
    // never later than kLongestWait after the call; fill: the one colour it was filled with,
    // if it was. The caller holds the canvas lock.
    virtual void present(Rect changed, std::optional<std::uint8_t> fill) = 0;
    // Hands every changed area to the screen, converted from the canvas as it now is. The
    // caller holds the canvas lock.
    virtual void flush() = 0;

    static constexpr std::chrono::milliseconds kLongestWait{1};
};

WindowMode detect_window_mode();

// Opens the window, sizes the canvas to its client area (divided by the scale), paints it
// black and returns once it has been painted; on failure reports why on standard error and
// returns nullptr.
std::unique_ptr<Window> open_window(WindowMode mode, const WindowChoice& choice, Canvas& canvas);

}  // namespace traktory
