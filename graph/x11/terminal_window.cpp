#include "graph/x11/terminal_window.h"

#include <X11/Xatom.h>

#include <cstdlib>
#include <initializer_list>

#include "graph/x11/window_manager.h"

namespace traktory {
namespace {

// The window WINDOWID names, in decimal as terminals write it (0x... is taken as well).
::Window window_from_environment() {
    const char* id = std::getenv("WINDOWID");
    if (!id || !*id) return 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(id, &end, 0);
    return *end == '\0' ? value : 0;
}

bool has_property(Display* display, ::Window window, Atom property) {
    int count = 0;
    Atom* properties = XListProperties(display, window, &count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) found = properties[i] == property;
    if (properties) XFree(properties);
    return found;
}

// The top-level window that holds the window (the terminal's widget, say): the one a window
// manager manages, which carries WM_STATE, or without a manager the child of the root; 0
// for a window that does not exist (a stale WINDOWID, one of another display).
::Window top_level(Display* display, ::Window window) {
    const Atom state = atom(display, "WM_STATE");
    for (;;) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (has_property(display, window, state) || parent == root) return window;
        window = parent;
    }
}

// The window with the keyboard focus, unless the focus is on no window in particular.
::Window focused_window(Display* display) {
    ::Window focus = 0;
    int revert;
    XGetInputFocus(display, &focus, &revert);
    return focus == PointerRoot || focus == DefaultRootWindow(display) ? 0 : focus;
}

bool shown(Display* display, ::Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

bool supported(Display* display, Atom request) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), atom(display, "_NET_SUPPORTED"), 0,
                           4096, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == request;
    }
    if (data) XFree(data);
    return found;
}

}  // namespace

::Window terminal_window(Display* display) {
    // A window that no longer exists fails the calls below; the backend's handler ignores the
    // error.
    for (const ::Window candidate : {window_from_environment(), focused_window(display)}) {
        if (candidate == 0) continue;
        const ::Window top = top_level(display, candidate);
        if (top != 0 && shown(display, top)) return top;
    }
    return 0;
}

void stack_below(Display* display, ::Window window, ::Window above) {
    const Atom restack = atom(display, "_NET_RESTACK_WINDOW");
    if (window_manager_running(display) && supported(display, restack)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = restack;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // from a pager: the user's own wish, not the program's
        event.xclient.data.l[1] = static_cast<long>(above);
        event.xclient.data.l[2] = Below;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XWindowChanges changes{};
        changes.sibling = above;
        changes.stack_mode = Below;
        XReconfigureWMWindow(display, window, DefaultScreen(display), CWSibling | CWStackMode,
                             &changes);
    }
    XFlush(display);
}

}  // namespace traktory
