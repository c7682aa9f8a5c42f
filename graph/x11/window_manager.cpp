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
    constexpr int kCount = sizeof names / sizeof names[0];
    Atom atoms[kCount];
    XInternAtoms(display, const_cast<char**>(names), kCount, False, atoms);
}

bool window_manager_running(Display* display) {
    const ::Window root = DefaultRootWindow(display);
    const Atom check = atom(display, "_NET_SUPPORTING_WM_CHECK");
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data) XFree(data);
    return found;
}

XRectangle work_area(Display* display) {
    const int screen = DefaultScreen(display);
    XRectangle area{0, 0, static_cast<unsigned short>(DisplayWidth(display, screen)),
                    static_cast<unsigned short>(DisplayHeight(display, screen))};
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), atom(display, "_NET_WORKAREA"), 0,
                           4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 4 && format == 32) {
        const auto* v = reinterpret_cast<const long*>(data);
        // An empty work area leaves no room for a window: the whole screen is better.
        if (v[2] > 0 && v[3] > 0)
            area = {static_cast<short>(v[0]), static_cast<short>(v[1]),
                    static_cast<unsigned short>(v[2]), static_cast<unsigned short>(v[3])};
    }
    if (data) XFree(data);
    return area;
}

Extents frame_extents(Display* display, ::Window window) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    Extents extents;
    if (XGetWindowProperty(display, window, atom(display, "_NET_FRAME_EXTENTS"), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && count == 4 && format == 32) {
        const auto* v = reinterpret_cast<const long*>(data);
        extents = {v[0], v[1], v[2], v[3], true};
    }
    if (data) XFree(data);
    return extents;
}

Extents frame_extents(Display* display) {
    constexpr int kTries = 20;
    constexpr auto kPause = std::chrono::milliseconds(10);
    const ::Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    const ::Window probe =
        XCreateWindow(display, root, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &attributes);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = atom(display, "_NET_REQUEST_FRAME_EXTENTS");
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    Extents extents;
    for (int i = 0; i < kTries && !extents.known; ++i) {
        extents = frame_extents(display, probe);
        if (!extents.known) std::this_thread::sleep_for(kPause);
    }
    XDestroyWindow(display, probe);
    return extents;
}

}  // namespace traktory
