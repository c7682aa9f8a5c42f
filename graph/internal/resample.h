#pragma once

// A surface shown at another size, mostly a smaller one. Each target pixel takes the
// average colour of the surface pixels under it, each weighted by how much of it lies under
// the target pixel, so that a line one surface pixel thin stays visible as a paler line
// instead of falling between two samples, and text keeps every stroke.

#include <cstdint>
#include <vector>

#include "graph/palette.h"
#include "graph/surface.h"

namespace traktory {

class Resample {
  public:
    // The surface pixels under one target pixel along one axis: from first on, with how
    // much of each lies under it; the weights add up to the surface's length on that axis.
    struct Span {
        int first = 0;
        std::vector<std::uint32_t> weights;
    };

    // From a surface of width x height to a target of target_width x target_height.
    Resample(int width, int height, int target_width, int target_height);

    int target_width() const { return static_cast<int>(columns_.size()); }
    int target_height() const { return static_cast<int>(rows_.size()); }
    // The target pixels that show some of the surface's area.
    Rect target_area(Rect area) const;
    // The surface pixels that some of the target's area shows (clipped to the target).
    Rect source_area(Rect target_area) const;
    // Target pixels left .. right of row y, in the default palette's colours.
    void row(const Surface& surface, int y, int left, int right, Rgb* out) const;

  private:
    static std::vector<Span> spans(int length, int target_length);

    std::vector<Span> columns_, rows_;
    std::uint64_t total_;  // the weights of one target pixel, width times height
};

}  // namespace traktory
