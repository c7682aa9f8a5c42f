/*
 * Turns the canvas areas to be kept in sight into screen rectangles, by way of the canvas bounds,
 * the window's geometry and its position on the root, and hands them with the manager's work area
 * to the terminal's mover.
 */
#include "graph/x11/terminal_placement.h"

#include <vector>

#include "graph/x11/window_manager.h"

namespace traktory {

void place_terminal_beside(OsResources& os, const WindowGeometry& geometry, Rect canvas_bounds,
                           const Content& in_sight) {
    // Cleared ahead of the early returns, so a placement that cannot be made waits for the next
    // event that makes it due.
    os.placement_due = false;
    if (os.terminal == 0) return;
    Display* display = os.display;
    int x = 0, y = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(display, os.window, DefaultRootWindow(display), 0, 0, &x, &y,
                               &child))
        return;
    // Both corners are inclusive: a window 800 wide at x = 100 ends at 899.
    const Rect window{x, y, x + os.width - 1, y + os.height - 1};
    auto on_screen = [&](const std::vector<Rect>& areas) {
        std::vector<Rect> shown;
        for (const Rect& area : areas) {
            const Rect drawn = intersect(area, canvas_bounds);
            if (drawn.empty()) continue;
            const WindowArea a = geometry.window_area(drawn);
            // Clipped to the client area, since what lies outside it is not shown and must not
            // restrict the terminal.
            const Rect screen = intersect(
                {x + a.x, y + a.y, x + a.x + a.width - 1, y + a.y + a.height - 1}, window);
            if (!screen.empty()) shown.push_back(screen);
        }
        return shown;
    };
    const XRectangle work = work_area(display);
    os.terminal_move.place(display,
                           {.keep_clear = on_screen(in_sight.keep_clear),
                            .never_cover = on_screen(in_sight.never_cover)},
                           {work.x, work.y, work.x + work.width - 1, work.y + work.height - 1});
}

}  // namespace traktory
