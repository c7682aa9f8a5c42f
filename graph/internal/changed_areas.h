#pragma once

// The areas of the surface changed since the screen was last given them, kept to a few
// rectangles: sending a few pixels that did not change costs less than another request.

#include <cstdint>
#include <span>
#include <vector>

#include "graph/surface.h"

namespace traktory {

// A rectangle filled with one colour, or rows of it painted with one colour, which a server
// can draw without their pixels.
struct Fill {
    Rect area;  // all of it filled, or the bounding box of the rows
    std::uint8_t colour = 0;
    std::vector<Rect> rows;  // the rectangles painted, from top to bottom; none: all of area
};

class ChangedAreas {
  public:
    // Takes in a changed rectangle: into the kept one whose bounding box grows least, where
    // that adds at most kSlack unchanged pixels (or when kMost are kept), else as one more.
    void add(Rect changed);
    // Takes in a rectangle filled with one colour; what lies wholly inside it is dropped, and
    // a kept rectangle it covers in part keeps only its parts outside (where that saves more
    // than kSlack pixels). A fill
    // smaller than kSmallestFill is cheaper as pixels merged with its neighbours.
    void add_fill(Rect filled, std::uint8_t colour);
    // Takes in the rows of a shape painted with one colour (a filled ellipse), within painted.
    // They go as a fill where their rectangles are wide enough, on the whole, to save more
    // pixels than their requests cost, and large enough to be worth them; else as pixels.
    void add_rows(Rect painted, std::uint8_t colour, std::span<const Rect> rows);

    // To be shown in this order: the fills in the order they came, then the rectangles,
    // whose pixels are taken from the surface as it is at the time.
    const std::vector<Fill>& fills() const { return fills_; }
    const std::vector<Rect>& rects() const { return rects_; }
    // Every change as rectangles of pixels, merged as add() merges them: for a window that
    // draws no fills (they may be many, and overlap).
    std::vector<Rect> as_pixels() const;
    bool empty() const { return rects_.empty() && fills_.empty(); }
    void clear() {
        rects_.clear();
        fills_.clear();
    }

    static constexpr long kSlack = 4096;
    static constexpr std::size_t kMost = 8;
    static constexpr long kSmallestFill = 4096;
    // Rows: at least this many pixels a rectangle, and in all.
    static constexpr long kNarrowestRows = 64;
    static constexpr long kSmallestRows = 4096;
    // Fills kept before the oldest goes out as pixels: a landscape's hills are many.
    static constexpr std::size_t kMostFills = 256;

  private:
    void keep_fill(Fill fill);

    std::vector<Fill> fills_;
    std::vector<Rect> rects_;
};

}  // namespace traktory
