#include "graph/x11/window_manager.h"

#include <X11/Xatom.h>

namespace traktory {

Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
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
        area = {static_cast<short>(v[0]), static_cast<short>(v[1]),
                static_cast<unsigned short>(v[2]), static_cast<unsigned short>(v[3])};
    }
    if (data) XFree(data);
    return area;
}

}  // namespace traktory
