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
    // The surface pixels under one target pixel along one axis: count of them from first on,
    // and where the weights of how much of each lies under it begin in the axis's weights;
    // they add up to the surface's length on that axis.
    struct Span {
        int first = 0;
        int count = 0;
        int weights = 0;
    };
    struct Axis {
        std::vector<Span> spans;
        std::vector<std::uint32_t> weights;
    };

    // From a surface of width x height to a target of target_width x target_height.
    Resample(int width, int height, int target_width, int target_height);

    int target_width() const { return static_cast<int>(columns_.spans.size()); }
    int target_height() const { return static_cast<int>(rows_.spans.size()); }
    // The target pixels that show some of the surface's area.
    Rect target_area(Rect area) const;
    // The surface pixels that some of the target's area shows (clipped to the target).
    Rect source_area(Rect target_area) const;
    // Target pixels left .. right of row y, in the default palette's colours.
    void row(const Surface& surface, int y, int left, int right, Rgb* out) const;

  private:
    static Axis axis(int length, int target_length);
    // A weighted sum of one colour component over a target pixel, divided by the weights'
    // total and rounded.
    std::uint8_t average(std::uint64_t sum) const;

    Axis columns_, rows_;
    std::uint64_t total_;  // the weights of one target pixel, width times height
    // 2^64 / total_, rounded up, which divides a sum below 2^32 exactly by a multiplication
    // (Lemire, Kaser and Kurz, 2019); 0 where a sum may reach that far.
    std::uint64_t reciprocal_;
};

}  // namespace traktory
