#include "graph/x11/terminal_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "graph/x11/own_terminal.h"
#include "graph/x11/window_manager.h"

namespace traktory {

::Window terminal_named_by_environment() {
    const char* id = std::getenv("WINDOWID");
    if (!id || !*id) return 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(id, &end, 0);
    return *end == '\0' ? value : 0;
}

bool window_exists(Display* display, ::Window window) {
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attributes;
    const bool exists = XGetWindowAttributes(display, window, &attributes) != 0;
    XSetErrorHandler(previous);
    return exists;
}

namespace {

// The window with the keyboard focus, unless the focus is on no window in particular.
::Window focused_window(Display* display) {
    ::Window focus = 0;
    int revert;
    XGetInputFocus(display, &focus, &revert);
    return focus == PointerRoot ? 0 : focus;
}

// The window and its ancestors below the root, the window first; empty for a window that does
// not exist (a stale WINDOWID, one of another screen).
std::vector<::Window> path_to_root(Display* display, ::Window window) {
    std::vector<::Window> path;
    for (;;) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return {};
        if (children) XFree(children);
        path.push_back(window);
        if (parent == root || parent == 0) return path;
        window = parent;
    }
}

// Whether the window carries WM_STATE, the mark a window manager puts on each client it
// manages, in the normal state (not iconified or withdrawn).
bool managed_and_normal(Display* display, ::Window window) {
    const Atom state = atom(display, "WM_STATE");
    const auto items = property_items(display, window, state, state, 2);
    return !items.empty() && items[0] == NormalState;
}

bool has_wm_state(Display* display, ::Window window) {
    int count = 0;
    Atom* properties = XListProperties(display, window, &count);
    const Atom state = atom(display, "WM_STATE");
    bool found = false;
    for (int i = 0; i < count && !found; ++i) found = properties[i] == state;
    if (properties) XFree(properties);
    return found;
}

// The first window below this one that carries WM_STATE, breadth first: the client inside a
// frame that has the focus.
::Window client_below(Display* display, ::Window top) {
    std::vector<::Window> level{top};
    while (!level.empty()) {
        std::vector<::Window> next;
        for (const ::Window window : level) {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display, window, &root, &parent, &children, &count)) continue;
            for (unsigned i = 0; i < count; ++i) {
                if (has_wm_state(display, children[i])) {
                    const ::Window found = children[i];
                    XFree(children);
                    return found;
                }
                next.push_back(children[i]);
            }
            if (children) XFree(children);
        }
        level = std::move(next);
    }
    return 0;
}

// The managed client that holds the window (the terminal's widget, say, or the frame around
// it): the window or its ancestor with WM_STATE, else the client inside its top-level window.
::Window client_of(Display* display, ::Window window) {
    const std::vector<::Window> path = path_to_root(display, window);
    for (const ::Window w : path)
        if (has_wm_state(display, w)) return w;
    return path.empty() ? 0 : client_below(display, path.back());
}

bool shown_client(Display* display, ::Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable && !attributes.override_redirect;
}

// Whether the candidate holds a client the window manager manages that may count as the
// terminal; that client, or 0.
::Window terminal_client(Display* display, ::Window candidate, ::Window own) {
    // The root holds every client: none of them is the terminal for that.
    if (candidate == 0 || candidate == DefaultRootWindow(display)) return 0;
    const ::Window client = client_of(display, candidate);
    if (client == 0 || client == own || !managed_and_normal(display, client) ||
        !shown_client(display, client))
        return 0;
    const ::Window manager = manager_check_window(display);
    for (const ::Window w : path_to_root(display, client))
        if (w == manager) return 0;
    return client;
}

// Asks the window manager to stack one window right in front of the other: through the
// desktop's conventions where the manager supports the request, else as the window system's
// conventions for clients say.
void stack_in_front(Display* display, ::Window front, ::Window behind) {
    const Atom restack = atom(display, "_NET_RESTACK_WINDOW");
    if (window_manager_running(display) && supported(display, restack)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = front;
        event.xclient.message_type = restack;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // from a pager: the user's own wish, not the program's
        event.xclient.data.l[1] = static_cast<long>(behind);
        event.xclient.data.l[2] = Above;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XWindowChanges changes{};
        changes.sibling = behind;
        changes.stack_mode = Above;
        XReconfigureWMWindow(display, front, DefaultScreen(display), CWSibling | CWStackMode,
                             &changes);
    }
}

}  // namespace

::Window terminal_window(Display* display, ::Window own) {
    // A window that no longer exists fails the calls above; the backend's handler ignores the
    // error.
    const ::Window named = terminal_client(display, terminal_named_by_environment(), own);
    if (named != 0 && belongs_to_an_ancestor(display, named)) return named;
    return terminal_client(display, focused_window(display), own);
}

bool supported(Display* display, Atom request) {
    const auto atoms = property_items(display, DefaultRootWindow(display),
                                      atom(display, "_NET_SUPPORTED"), XA_ATOM, 4096);
    return std::find(atoms.begin(), atoms.end(), static_cast<long>(request)) != atoms.end();
}

// A manager may take "below the sibling" for "below every window" (openbox always, fluxbox
// for a terminal it has just mapped), but "above the sibling" at least puts the window in
// front of it, right there or at the top: the window goes in front of the terminal and then
// the terminal in front of the window, which leaves the two together where the terminal stood.
void stack_below(Display* display, ::Window window, ::Window terminal) {
    stack_in_front(display, window, terminal);
    stack_in_front(display, terminal, window);
    XFlush(display);
}

}  // namespace traktory
