#pragma once

// The window's geometry, the same for every backend: the client size a chosen window takes in
// the room a screen leaves it, the scale and the canvas's size for a client area, where the
// picture shows in whatever client area the window has, and where an area of the canvas shows
// in the window and back. The backends ask their window systems for the sizes and hand them
// in; nothing here calls one.

#include <optional>
#include <vector>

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

// The largest size of the shape that the room holds, larger or smaller than the shape
// itself; at least a pixel each way.
WindowSize largest_of_shape_within(WindowSize shape, WindowSize room);

// The chosen client size where it fits the room a screen leaves for it, else the largest
// client of the same shape that fits (at least a pixel each way), to show the canvas
// resampled.
WindowSize chosen_client_within(WindowSize chosen, long room_width, long room_height);

class WindowGeometry {
  public:
    // Settles the scale and the canvas for the window's client area, once and for the
    // window's life, and fits the picture into that area. A desktop's scale is lowered as far
    // as the picture needs, where the client allows (see WindowChoice). The canvas is the
    // client area in whole blocks of the scale, never smaller than one pixel whatever the
    // window system gave; a chosen window's canvas is the chosen size in blocks, whatever
    // client area the window got.
    WindowGeometry(WindowMode mode, const WindowChoice& choice, WindowSize client);

    // The side of the block that shows one canvas pixel.
    int scale() const { return scale_; }
    WindowSize canvas() const { return canvas_; }
    // The client area the picture is fitted into.
    WindowSize client() const { return client_; }
    // Where the picture shows in the client area; the rest of it is black.
    WindowArea picture() const { return picture_; }
    // How the canvas is shown at another size than in blocks; null when it is in blocks.
    const Resample* resample() const { return resample_ ? &*resample_ : nullptr; }

    // Fits the picture into a new client area: a canvas cut to an earlier client area in
    // blocks from the top left corner where they fit it; else (and a chosen canvas always) the
    // largest picture of the canvas's shape that fits, centred, resampled where that is not
    // the canvas in blocks. Whether the picture moved or changed its size: then the whole
    // client area is to be painted again.
    bool fit(WindowSize client);

    // Where an area of the canvas shows in the window: each canvas pixel as a block of
    // scale x scale window pixels, or resampled; within the picture.
    WindowArea window_area(Rect canvas_area) const;
    // The canvas pixels that a damaged area of the window shows; none outside the picture.
    Rect canvas_area(WindowArea damaged) const;
    // The parts of the client area around the picture, which show black: none to four bands.
    std::vector<WindowArea> margins() const;

    // The canvas shown at the size a page lays it out at, from its top left corner:
    // resampled to it where that is another size than the canvas in blocks, in blocks (none)
    // where it is not.
    void show_at(std::optional<WindowSize> shown);

  private:
    bool chosen_;
    int scale_;
    WindowSize canvas_;
    WindowSize client_{1, 1};
    WindowArea picture_{0, 0, 0, 0};
    std::optional<Resample> resample_;
};

}  // namespace traktory
