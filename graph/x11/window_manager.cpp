/*
 * Asks the X server and the window manager about the screen through properties and window
 * attributes. The lookups of properties go through property_items, which returns an empty list on
 * failure, so callers test the number of items before they use one: a missing answer becomes 0,
 * the whole screen or an unknown frame. The frame of a window not yet made takes a request and a
 * short wait, the other questions a single read.
 */
#include "graph/x11/window_manager.h"

#include <X11/Xatom.h>

#include <chrono>
#include <thread>

namespace traktory {

Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

void intern_known_atoms(Display* display) {
    const char* names[] = {"UTF8_STRING",
                           "WM_DELETE_WINDOW",
                           "WM_STATE",
                           "_NET_FRAME_EXTENTS",
                           "_NET_REQUEST_FRAME_EXTENTS",
                           "_NET_RESTACK_WINDOW",
                           "_NET_SUPPORTED",
                           "_NET_SUPPORTING_WM_CHECK",
                           "_NET_WM_ICON",
                           "_NET_WM_ICON_NAME",
                           "_NET_WM_NAME",
                           "_NET_WM_PID",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_MAXIMIZED_HORZ",
                           "_NET_WM_STATE_MAXIMIZED_VERT",
                           "_NET_WM_USER_TIME",
                           "_NET_WORKAREA"};
    // The count follows the array, so a new name needs only its own line above. A name left out
    // still works through atom(), at the cost of a round trip on its first use.
    constexpr int kCount = sizeof names / sizeof names[0];
    Atom atoms[kCount];
    XInternAtoms(display, const_cast<char**>(names), kCount, False, atoms);
}

std::vector<long> property_items(Display* display, ::Window window, Atom property, Atom type,
                                 long longest) {
    Atom actual_type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // Stays empty when the call fails, the property is missing or its type is another, since Xlib
    // then reports no items. The format is checked because 8-bit and 16-bit items are packed more
    // tightly, and reading them as longs would run past the data.
    std::vector<long> items;
    // Xlib hands 32-bit items over as longs.
    if (XGetWindowProperty(display, window, property, 0, longest, False, type, &actual_type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* v = reinterpret_cast<const long*>(data);
        items.assign(v, v + count);
    }
    // Xlib may hand over a buffer even when its format is refused or it holds no items, so it is
    // freed on either path.
    if (data) XFree(data);
    return items;
}

::Window manager_check_window(Display* display) {
    const auto items = property_items(display, DefaultRootWindow(display),
                                      atom(display, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 1);
    return items.size() == 1 ? static_cast<::Window>(items[0]) : 0;
}

bool window_manager_running(Display* display) {
    return manager_check_window(display) != 0;
}

bool maps_redirected(Display* display) {
    XWindowAttributes root{};
    // all_event_masks joins the masks of all clients, and the server lets only one client at a
    // time select SubstructureRedirectMask on a window.
    return XGetWindowAttributes(display, DefaultRootWindow(display), &root) != 0 &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

XRectangle work_area(Display* display) {
    const int screen = DefaultScreen(display);
    XRectangle area{0, 0, static_cast<unsigned short>(DisplayWidth(display, screen)),
                    static_cast<unsigned short>(DisplayHeight(display, screen))};
    // The property holds x, y, width and height for each desktop in turn, so the first four items
    // are the first desktop's.
    const auto v = property_items(display, DefaultRootWindow(display),
                                  atom(display, "_NET_WORKAREA"), XA_CARDINAL, 4);
    // An empty work area leaves no room for a window: the whole screen is better.
    if (v.size() == 4 && v[2] > 0 && v[3] > 0)
        area = {static_cast<short>(v[0]), static_cast<short>(v[1]),
                static_cast<unsigned short>(v[2]), static_cast<unsigned short>(v[3])};
    return area;
}

Extents frame_extents(Display* display, ::Window window) {
    const auto v =
        property_items(display, window, atom(display, "_NET_FRAME_EXTENTS"), XA_CARDINAL, 4);
    if (v.size() != 4) return {};
    // The property's order is left, right, top, bottom, the same as the fields of Extents.
    return {v[0], v[1], v[2], v[3], true};
}

Extents frame_extents(Display* display) {
    constexpr int kTries = 20;
    constexpr auto kPause = std::chrono::milliseconds(10);
    const ::Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    // An InputOnly window must have depth 0 and border width 0, or the server refuses it.
    const ::Window probe =
        XCreateWindow(display, root, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &attributes);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = atom(display, "_NET_REQUEST_FRAME_EXTENTS");
    request.xclient.format = 32;
    // Sent to the root with these masks, the event reaches the client that manages the windows. It
    // may sit in Xlib's buffer until the first property read below sends it out.
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    Extents extents;
    // Twenty pauses of 10 ms make the caller wait about 200 ms at most, besides the round trips;
    // an answer ends the loop at once.
    for (int i = 0; i < kTries && !extents.known; ++i) {
        extents = frame_extents(display, probe);
        if (!extents.known) std::this_thread::sleep_for(kPause);
    }
    XDestroyWindow(display, probe);
    return extents;
}

}  // namespace traktory
