#include "graph/internal/clear_place.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace traktory {
namespace {

long covered(const Rect& frame, const std::vector<Rect>& areas) {
    long area = 0;
    for (const Rect& a : areas) {
        const Rect both = intersect(frame, a);
        area += static_cast<long>(both.width()) * both.height();
    }
    return area;
}

// The first coordinate of a frame of this size that keeps it inside first .. last, as near
// to wanted as that allows.
int within(int wanted, int size, int first, int last) {
    return std::max(first, std::min(wanted, last - size + 1));
}

// Along one axis, the places worth trying for a frame's first coordinate: where it stands,
// the room's edges, and every place where one of its edges meets one of an area's. The
// covered area changes linearly between them, and the nearest place clear of an area lies on
// one of them, so the best place overall is among them.
std::vector<int> stops(int at, int size, int first, int last, const Content& content,
                       bool horizontal) {
    std::vector<int> found{at, first, last - size + 1};
    for (const auto* areas : {&content.keep_clear, &content.never_cover})
        for (const Rect& a : *areas) {
            const int low = horizontal ? a.left : a.top;
            const int high = horizontal ? a.right : a.bottom;
            found.insert(found.end(), {low - size, low, high + 1 - size, high + 1});
        }
    for (int& stop : found) stop = within(stop, size, first, last);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

Rect moved_to(const Rect& frame, int left, int top) {
    return {left, top, left + frame.width() - 1, top + frame.height() - 1};
}

}  // namespace

Rect clear_place(const Rect& frame, const Rect& room, const Content& content) {
    if (covered(frame, content.keep_clear) == 0 && covered(frame, content.never_cover) == 0)
        return frame;
    struct Choice {
        Rect place;
        long covered;
        long long distance;
    };
    std::optional<Choice> best;
    for (const int left : stops(frame.left, frame.width(), room.left, room.right, content, true)) {
        for (const int top :
             stops(frame.top, frame.height(), room.top, room.bottom, content, false)) {
            const Rect place = moved_to(frame, left, top);
            if (covered(place, content.never_cover) > 0) continue;
            const long long dx = left - frame.left, dy = top - frame.top;
            const Choice choice{place, covered(place, content.keep_clear), dx * dx + dy * dy};
            if (!best || choice.covered < best->covered ||
                (choice.covered == best->covered && choice.distance < best->distance))
                best = choice;
        }
    }
    return best ? best->place : frame;
}

}  // namespace traktory
