#include "graph/internal/resample.h"

#include <algorithm>

#include "graph/offscreen.h"

namespace traktory {

// Measured in units of 1 / (length * target_length): a surface pixel s spans
// [s * target_length, (s + 1) * target_length), a target pixel t [t * length, (t + 1) * length).
std::vector<Resample::Span> Resample::spans(int length, int target_length) {
    std::vector<Span> out(static_cast<std::size_t>(target_length));
    for (int t = 0; t < target_length; ++t) {
        const long begin = static_cast<long>(t) * length, end = begin + length;
        Span& span = out[t];
        span.first = static_cast<int>(begin / target_length);
        for (long s = span.first; s * target_length < end; ++s)
            span.weights.push_back(static_cast<std::uint32_t>(
                std::min(end, (s + 1) * target_length) - std::max(begin, s * target_length)));
    }
    return out;
}

Resample::Resample(int width, int height, int target_width, int target_height)
    : columns_(spans(width, target_width)),
      rows_(spans(height, target_height)),
      total_(static_cast<std::uint64_t>(width) * height) {}

namespace {

// Along one axis, the first target pixel that shows surface pixel `from` or a later one.
int first_showing(const std::vector<Resample::Span>& spans, int from) {
    const auto ends_before = [&](const Resample::Span& span) {
        return span.first + static_cast<int>(span.weights.size()) <= from;
    };
    return static_cast<int>(std::partition_point(spans.begin(), spans.end(), ends_before) -
                            spans.begin());
}

// Along one axis, the last target pixel that shows surface pixel `to` or an earlier one.
int last_showing(const std::vector<Resample::Span>& spans, int to) {
    const auto starts_by = [&](const Resample::Span& span) { return span.first <= to; };
    return static_cast<int>(std::partition_point(spans.begin(), spans.end(), starts_by) -
                            spans.begin()) -
           1;
}

// The one palette index of the surface pixels under a target pixel, or -1 where they differ.
int one_index(const Surface& surface, const Resample::Span& rows, const Resample::Span& columns) {
    const int index = surface.row(rows.first)[columns.first];
    for (std::size_t i = 0; i < rows.weights.size(); ++i) {
        const std::uint8_t* source = surface.row(rows.first + static_cast<int>(i)) + columns.first;
        for (std::size_t j = 0; j < columns.weights.size(); ++j)
            if (source[j] != index) return -1;
    }
    return index;
}

}  // namespace

Rect Resample::target_area(Rect area) const {
    return {first_showing(columns_, area.left), first_showing(rows_, area.top),
            last_showing(columns_, area.right), last_showing(rows_, area.bottom)};
}

Rect Resample::source_area(Rect target_area) const {
    const Rect t = intersect(target_area, {0, 0, target_width() - 1, target_height() - 1});
    if (t.empty()) return {};
    const auto last = [](const Span& span) {
        return span.first + static_cast<int>(span.weights.size()) - 1;
    };
    return {columns_[t.left].first, rows_[t.top].first, last(columns_[t.right]),
            last(rows_[t.bottom])};
}

void Resample::row(const Surface& surface, int y, int left, int right, Rgb* out) const {
    const Span& rows = rows_[y];
    for (int x = left; x <= right; ++x) {
        const Span& columns = columns_[x];
        // Most of a picture is areas of one colour, whose average is that colour.
        if (const int index = one_index(surface, rows, columns); index >= 0) {
            *out++ = kDefaultPalette[index];
            continue;
        }
        std::uint64_t r = 0, g = 0, b = 0;
        for (std::size_t i = 0; i < rows.weights.size(); ++i) {
            const std::uint8_t* source =
                surface.row(rows.first + static_cast<int>(i)) + columns.first;
            for (std::size_t j = 0; j < columns.weights.size(); ++j) {
                const std::uint64_t weight =
                    static_cast<std::uint64_t>(rows.weights[i]) * columns.weights[j];
                const Rgb& c = kDefaultPalette[source[j]];
                r += weight * c.r, g += weight * c.g, b += weight * c.b;
            }
        }
        *out++ = {static_cast<std::uint8_t>((r + total_ / 2) / total_),
                  static_cast<std::uint8_t>((g + total_ / 2) / total_),
                  static_cast<std::uint8_t>((b + total_ / 2) / total_)};
    }
}

std::vector<Rgb> resampled(const Surface& surface, int width, int height) {
    const Resample resample(surface.width, surface.height, width, height);
    std::vector<Rgb> out(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        resample.row(surface, y, 0, width - 1, &out[static_cast<std::size_t>(y) * width]);
    return out;
}

}  // namespace traktory
