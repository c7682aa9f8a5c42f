#include "graph/internal/changed_areas.h"

#include <algorithm>
#include <optional>

namespace traktory {
namespace {

long area(const Rect& r) {
    return static_cast<long>(r.width()) * r.height();
}

bool inside(const Rect& a, const Rect& b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

Rect bounding(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The parts of a kept rectangle outside a fill: none where it covers it whole; where it covers
// more than kSlack of its pixels, the parts above and below the fill and beside it. Nothing
// where it covers less, which is cheaper sent again than as more requests.
std::optional<std::vector<Rect>> parts_outside(const Rect& r, const Rect& fill) {
    const Rect covered = intersect(r, fill);
    if (covered == r) return std::vector<Rect>{};
    if (covered.empty() || area(covered) <= ChangedAreas::kSlack) return std::nullopt;
    std::vector<Rect> parts;
    if (covered.top > r.top) parts.push_back({r.left, r.top, r.right, covered.top - 1});
    if (covered.bottom < r.bottom) parts.push_back({r.left, covered.bottom + 1, r.right, r.bottom});
    if (covered.left > r.left)
        parts.push_back({r.left, covered.top, covered.left - 1, covered.bottom});
    if (covered.right < r.right)
        parts.push_back({covered.right + 1, covered.top, r.right, covered.bottom});
    return parts;
}

}  // namespace

void ChangedAreas::add(Rect changed) {
    if (changed.empty()) return;
    // Joining the rectangle kept, a new one may now join another: merge until none does.
    for (;;) {
        auto best = rects_.end();
        long best_growth = 0;
        for (auto it = rects_.begin(); it != rects_.end(); ++it) {
            const long growth = area(bounding(*it, changed)) - area(*it);
            if (best == rects_.end() || growth < best_growth) best = it, best_growth = growth;
        }
        const bool joins = best != rects_.end() &&
                           (best_growth - area(changed) <= kSlack || rects_.size() >= kMost);
        if (!joins) break;
        changed = bounding(*best, changed);
        rects_.erase(best);
    }
    rects_.push_back(changed);
}

void ChangedAreas::add_fill(Rect filled, std::uint8_t colour) {
    if (filled.empty()) return;
    if (area(filled) < kSmallestFill) return add(filled);
    // What the fill covers needs no pixels: a rectangle inside it goes, one it covers in part
    // keeps the parts outside it (the landscape's hills, their bands above and below the
    // track).
    std::vector<Rect> outside;
    std::erase_if(rects_, [&](const Rect& r) {
        const auto parts = parts_outside(r, filled);
        if (parts) outside.insert(outside.end(), parts->begin(), parts->end());
        return parts.has_value();
    });
    for (const Rect& part : outside) add(part);
    // The fills it covers go, and so do the rows of others it covers (the hills' middles
    // under the track).
    std::erase_if(fills_, [&](Fill& f) {
        if (f.rows.empty()) return inside(f.area, filled);
        std::erase_if(f.rows, [&](const Rect& row) { return inside(row, filled); });
        return f.rows.empty();
    });
    keep_fill({filled, colour, {}});
}

void ChangedAreas::add_rows(Rect painted, std::uint8_t colour, std::span<const Rect> rows) {
    if (painted.empty() || rows.empty()) return;
    long pixels = 0;
    for (const Rect& row : rows) pixels += area(row);
    const auto count = static_cast<long>(rows.size());
    if (pixels < kSmallestRows || pixels < kNarrowestRows * count) return add(painted);
    keep_fill({painted, colour, {rows.begin(), rows.end()}});
}

std::vector<Rect> ChangedAreas::as_pixels() const {
    ChangedAreas merged;
    for (const Fill& f : fills_) merged.add(f.area);
    for (const Rect& r : rects_) merged.add(r);
    return merged.rects_;
}

void ChangedAreas::keep_fill(Fill fill) {
    fills_.push_back(std::move(fill));
    if (fills_.size() > kMostFills) {
        // The oldest fill goes out with the surface's pixels, which are right by then.
        const Rect oldest = fills_.front().area;
        fills_.erase(fills_.begin());
        add(oldest);
    }
}

}  // namespace traktory
