#include "graph/x11/changes_sent.h"

#include <algorithm>
#include <vector>

namespace traktory {
namespace {

// The most a filled rectangle takes on the connection; a fill's rows go in requests of up
// to kRowsAtOnce rectangles of kRowBytes each.
constexpr std::size_t kFillBytes = 32, kRowBytes = 8, kRowsAtOnce = 1024;

bool fill_rows(OsResources& os, const WindowGeometry& geometry, const std::vector<Rect>& rows) {
    std::vector<XRectangle> shown;
    for (std::size_t first = 0; first < rows.size(); first += kRowsAtOnce) {
        const std::size_t count = std::min(kRowsAtOnce, rows.size() - first);
        shown.clear();
        for (std::size_t i = first; i < first + count; ++i) {
            const WindowArea a = geometry.window_area(rows[i]);
            shown.push_back({static_cast<short>(a.x), static_cast<short>(a.y),
                             static_cast<unsigned short>(a.width),
                             static_cast<unsigned short>(a.height)});
        }
        if (!os.connected || !os.room->wait_for(kFillBytes + count * kRowBytes)) return false;
        XFillRectangles(os.display, os.window, os.gc, shown.data(), static_cast<int>(count));
    }
    return true;
}

}  // namespace

bool send_changes(OsResources& os, const WindowGeometry& geometry, const Surface& canvas,
                  const ChangedAreas& changes) {
    const std::size_t requests =
        changes.fills().size() * kFillBytes + changes.rects().size() * kImageBytes;
    if (!os.room->wait_for(std::min(requests, os.room->largest_write()))) return false;
    for (const Fill& f : changes.fills()) {
        // Many rows fill Xlib's buffer, and a flush of it may find the server gone.
        if (!os.connected) return false;
        XSetForeground(os.display, os.gc, os.sender->pixel(f.colour));
        if (!f.rows.empty()) {
            if (!fill_rows(os, geometry, f.rows)) return false;
            continue;
        }
        const WindowArea area = geometry.window_area(f.area);
        XFillRectangle(os.display, os.window, os.gc, area.x, area.y,
                       static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
    }
    for (const Rect& area : changes.rects())
        if (!os.sender->send(os.gc, canvas, area)) return false;
    return true;
}

}  // namespace traktory
