#pragma once

// The window's geometry, the same for every backend: the client size a chosen window takes in
// the room a screen leaves it, the scale and the canvas's size for a client area, and where an
// area of the canvas shows in the window and back. The backends ask their window systems for
// the sizes and hand them in; nothing here calls one.

#include <optional>

#include "graph/graph.h"
#include "graph/internal/resample.h"
#include "graph/internal/window_backend.h"
#include "graph/surface.h"

namespace traktory {

struct WindowSize {
    int width, height;
    bool operator==(const WindowSize&) const = default;
};

// An area of the window, in the window's own pixels.
struct WindowArea {
    int x, y, width, height;
    bool operator==(const WindowArea&) const = default;
};

// The chosen client size where it fits the room a screen leaves for it, else the largest
// client of the same shape that fits (at least a pixel each way), to show the canvas
// resampled.
WindowSize chosen_client_within(WindowSize chosen, long room_width, long room_height);

class WindowGeometry {
  public:
    // Settles the scale for the window's client area and sizes the canvas to it, in whole
    // blocks, never smaller than one pixel whatever the window system gave. A desktop's scale
    // is lowered as far as the picture needs, where the client allows (see WindowChoice). A
    // chosen window that came out smaller than chosen (the screen had no room for it) keeps
    // the chosen canvas, resampled to the client area.
    WindowGeometry(WindowMode mode, const WindowChoice& choice, WindowSize client);

    // The side of the block that shows one canvas pixel.
    int scale() const { return scale_; }
    WindowSize canvas() const { return canvas_; }
    // How the canvas is shown smaller than in blocks; null when it is shown in blocks.
    const Resample* resample() const { return resample_ ? &*resample_ : nullptr; }

    // Where an area of the canvas shows in the window: each canvas pixel as a block of
    // scale x scale window pixels, or resampled.
    WindowArea window_area(Rect canvas_area) const;
    // The canvas pixels that a damaged area of the window shows.
    Rect canvas_area(WindowArea damaged) const;

    // A resampled window that the window manager gave another size shows the canvas at that
    // size; whether it had to change.
    bool follow_client_size(WindowSize client);
    // The canvas shown at the size a page lays it out at: resampled to it where that is
    // another size than the canvas in blocks, in blocks (none) where it is not.
    void show_at(std::optional<WindowSize> shown);

  private:
    int scale_;
    WindowSize canvas_;
    std::optional<Resample> resample_;
};

}  // namespace traktory
