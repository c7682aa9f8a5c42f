#include "graph/x11/window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <vector>

#include "graph/internal/resample.h"
#include "graph/x11/window_manager.h"

namespace traktory {
namespace {

// The sizes a taskbar, a window list and Alt+Tab pick from; the installed icons have them too.
constexpr int kIconSides[] = {16, 24, 32, 48, 64, 128};

// _NET_WM_ICON: for each size its width, its height and its opaque ARGB pixels, one a long
// as Xlib hands 32-bit properties over. Made in place: the property is 200 KB, and each
// copy of it a growing vector makes is fresh pages on the window's start-up.
void set_icon(Display* display, ::Window window, const Surface& drawing) {
    std::size_t longs = 0;
    for (const int side : kIconSides) longs += 2 + static_cast<std::size_t>(side) * side;
    std::vector<long> icons;
    icons.reserve(longs);
    std::vector<Rgb> row;
    for (const int side : kIconSides) {
        icons.push_back(side);
        icons.push_back(side);
        const Resample resample(drawing.width, drawing.height, side, side);
        row.resize(static_cast<std::size_t>(side));
        for (int y = 0; y < side; ++y) {
            resample.row(drawing, y, 0, side - 1, row.data());
            for (const Rgb& c : row) icons.push_back(0xff000000L | c.r << 16 | c.g << 8 | c.b);
        }
    }
    XChangeProperty(display, window, atom(display, "_NET_WM_ICON"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(icons.data()),
                    static_cast<int>(icons.size()));
}

}  // namespace

Atom set_window_properties(Display* display, ::Window window, WindowMode mode,
                           const XRectangle& area, const Surface& icon) {
    XSizeHints* size = XAllocSizeHints();
    // A chosen size is the user's; where the window goes is left to the window manager.
    size->flags = mode == WindowMode::chosen ? USSize : PPosition | PSize;
    size->x = area.x;
    size->y = area.y;
    size->width = area.width;
    size->height = area.height;
    XClassHint* name = XAllocClassHint();
    name->res_name = const_cast<char*>("traktory");
    name->res_class = const_cast<char*>("Traktory");
    XTextProperty title;
    char* title_list[] = {const_cast<char*>(kWindowTitle)};
    XStringListToTextProperty(title_list, 1, &title);
    // The keyboard stays with the terminal the menu is in: the window never takes the
    // focus, not even when it is mapped (a user time of 0).
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint | StateHint;
    hints->input = False;
    hints->initial_state = NormalState;
    XSetWMProperties(display, window, &title, &title, nullptr, 0, size, hints, name);
    XFree(title.value);
    XFree(size);
    XFree(hints);
    XFree(name);
    const long never = 0;
    XChangeProperty(display, window, atom(display, "_NET_WM_USER_TIME"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&never), 1);

    const Atom utf8 = atom(display, "UTF8_STRING");
    for (const char* property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        XChangeProperty(display, window, atom(display, property), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(kWindowTitle),
                        sizeof kWindowTitle - 1);
    const long pid = getpid();
    XChangeProperty(display, window, atom(display, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    if (icon.width > 0) set_icon(display, window, icon);
    Atom delete_window = atom(display, "WM_DELETE_WINDOW");
    XSetWMProtocols(display, window, &delete_window, 1);
    if (mode == WindowMode::maximized) {
        const Atom states[] = {atom(display, "_NET_WM_STATE_MAXIMIZED_VERT"),
                               atom(display, "_NET_WM_STATE_MAXIMIZED_HORZ")};
        XChangeProperty(display, window, atom(display, "_NET_WM_STATE"), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(states), 2);
    }
    return delete_window;
}

}  // namespace traktory
