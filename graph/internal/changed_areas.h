#pragma once

// The areas of the surface changed since the screen was last given them, kept to a few
// rectangles: sending a few pixels that did not change costs less than another request.

#include <cstdint>
#include <vector>

#include "graph/surface.h"

namespace traktory {

// A rectangle filled with one colour, which a server can draw without its pixels.
struct Fill {
    Rect area;
    std::uint8_t colour = 0;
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

    // To be shown in this order: the fills in the order they came, then the rectangles,
    // whose pixels are taken from the surface as it is at the time.
    const std::vector<Fill>& fills() const { return fills_; }
    const std::vector<Rect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty() && fills_.empty(); }
    void clear() {
        rects_.clear();
        fills_.clear();
    }

    static constexpr long kSlack = 4096;
    static constexpr std::size_t kMost = 8;
    static constexpr long kSmallestFill = 16384;

  private:
    std::vector<Fill> fills_;
    std::vector<Rect> rects_;
};

}  // namespace traktory
