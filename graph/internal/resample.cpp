#include "graph/internal/resample.h"

#include <algorithm>

#include "graph/offscreen.h"

namespace traktory {

// Measured in units of 1 / (length * target_length): a surface pixel s spans
// [s * target_length, (s + 1) * target_length), a target pixel t [t * length, (t + 1) * length).
Resample::Axis Resample::axis(int length, int target_length) {
    Axis out;
    out.spans.resize(static_cast<std::size_t>(target_length));
    for (int t = 0; t < target_length; ++t) {
        const long begin = static_cast<long>(t) * length, end = begin + length;
        Span& span = out.spans[t];
        span.first = static_cast<int>(begin / target_length);
        span.weights = static_cast<int>(out.weights.size());
        for (long s = span.first; s * target_length < end; ++s, ++span.count)
            out.weights.push_back(static_cast<std::uint32_t>(
                std::min(end, (s + 1) * target_length) - std::max(begin, s * target_length)));
    }
    return out;
}

Resample::Resample(int width, int height, int target_width, int target_height)
    : columns_(axis(width, target_width)),
      rows_(axis(height, target_height)),
      total_(static_cast<std::uint64_t>(width) * height) {
    // The largest sum: every weight on the brightest component, and half the total to round.
    const bool fits = total_ > 1 && total_ * 255 + total_ / 2 < (std::uint64_t{1} << 32);
    reciprocal_ = fits ? ~std::uint64_t{0} / total_ + 1 : 0;
}

namespace {

// Along one axis, the first target pixel that shows surface pixel `from` or a later one.
int first_showing(const std::vector<Resample::Span>& spans, int from) {
    const auto ends_before = [&](const Resample::Span& span) {
        return span.first + span.count <= from;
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

// The one palette index of rows x columns surface pixels from top_left on, or -1 where they
// differ.
int one_index(const std::uint8_t* top_left, std::size_t stride, int rows, int columns) {
    const int index = *top_left;
    for (int i = 0; i < rows; ++i, top_left += stride)
        for (int j = 0; j < columns; ++j)
            if (top_left[j] != index) return -1;
    return index;
}

}  // namespace

Rect Resample::target_area(Rect area) const {
    return {first_showing(columns_.spans, area.left), first_showing(rows_.spans, area.top),
            last_showing(columns_.spans, area.right), last_showing(rows_.spans, area.bottom)};
}

Rect Resample::source_area(Rect target_area) const {
    const Rect t = intersect(target_area, {0, 0, target_width() - 1, target_height() - 1});
    if (t.empty()) return {};
    const auto last = [](const Span& span) { return span.first + span.count - 1; };
    return {columns_.spans[t.left].first, rows_.spans[t.top].first, last(columns_.spans[t.right]),
            last(rows_.spans[t.bottom])};
}

std::uint8_t Resample::average(std::uint64_t sum) const {
    const std::uint64_t rounded = sum + total_ / 2;
    if (reciprocal_ == 0) return static_cast<std::uint8_t>(rounded / total_);
    return static_cast<std::uint8_t>((static_cast<unsigned __int128>(reciprocal_) * rounded) >> 64);
}

void Resample::row(const Surface& surface, int y, int left, int right, Rgb* out) const {
    const Span& rows = rows_.spans[y];
    const std::uint32_t* row_weights = rows_.weights.data() + rows.weights;
    const std::uint8_t* first_row = surface.row(rows.first);
    const auto stride = static_cast<std::size_t>(surface.width);
    for (int x = left; x <= right; ++x) {
        const Span& columns = columns_.spans[x];
        const std::uint8_t* top_left = first_row + columns.first;
        // Most of a picture is areas of one colour, whose average is that colour.
        if (const int index = one_index(top_left, stride, rows.count, columns.count); index >= 0) {
            *out++ = kDefaultPalette[index];
            continue;
        }
        const std::uint32_t* column_weights = columns_.weights.data() + columns.weights;
        std::uint64_t r = 0, g = 0, b = 0;
        for (int i = 0; i < rows.count; ++i) {
            const std::uint8_t* source = top_left + i * stride;
            for (int j = 0; j < columns.count; ++j) {
                const std::uint64_t weight =
                    static_cast<std::uint64_t>(row_weights[i]) * column_weights[j];
                const Rgb& c = kDefaultPalette[source[j]];
                r += weight * c.r, g += weight * c.g, b += weight * c.b;
            }
        }
        *out++ = {average(r), average(g), average(b)};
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
