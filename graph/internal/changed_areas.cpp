#include "graph/internal/changed_areas.h"

#include <algorithm>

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
    std::erase_if(rects_, [&](const Rect& r) { return inside(r, filled); });
    std::erase_if(fills_, [&](const Fill& f) { return inside(f.area, filled); });
    fills_.push_back({filled, colour});
    if (fills_.size() > kMost) {
        // The oldest fill goes out with the surface's pixels, which are right by then.
        const Rect oldest = fills_.front().area;
        fills_.erase(fills_.begin());
        add(oldest);
    }
}

}  // namespace traktory
