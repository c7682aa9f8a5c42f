/*
 * Finds windows on an X server by title, reads their properties, place and stacking, and sends the
 * messages a window manager or a pager would send. The constructor installs handlers that swallow
 * X errors, so a window that has gone shows up as a false, zero, empty or absent result and does
 * not end the test. The two waits poll through wait_patiently(); the other calls answer from the
 * server's state at that moment. Calls that change something end with a flush, a sync or a round
 * trip, so the request does not linger in Xlib's buffer. The flag server_lost_ tells the
 * destructor whether the connection may still be closed.
 */
#include "tests/support/x11_client.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/support/patience.h"

namespace testing_support {

namespace {

// Reads at most 1024 units of 32 bits, so text beyond 4096 bytes is cut. A missing property or one
// of another type gives an empty string, the same as an empty value.
std::string property_text(Display* d, Window w, const char* name, Atom type) {
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, type, &actual,
                           &format, &count, &after, &data) == Success &&
        data)
        text.assign(reinterpret_cast<char*>(data), count);
    // Xlib allocates a buffer even for an empty value, so it is freed whenever the pointer is set.
    if (data) XFree(data);
    return text;
}

// Xlib's default handler ends the process. A window may vanish between two requests, and with this
// handler the call that hits it just reports failure through its return value.
int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}
// Xlib calls this when the connection breaks and then goes on to the display's exit handler, whose
// default ends the process; note_server_lost() takes that place.
int ignore_io_error(Display*) {
    return 0;
}
// A test may kill the server under its own connection; that must not end the test.
void note_server_lost(Display*, void* lost) {
    *static_cast<bool*>(lost) = true;
}

// Connections to servers that went away: Xlib cannot even close them safely. Kept
// reachable until the process ends.
auto* const lost_displays = new std::vector<Display*>;

}  // namespace

// The error handler and the I/O error handler hold for the whole process, other Xlib connections
// included; the exit handler belongs to this display alone. It is given the address of
// server_lost_, so the object must stay where it is while the connection is in use.
X11Client::X11Client(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    XSetErrorHandler(ignore_errors);
    XSetIOErrorHandler(ignore_io_error);
    if (display_) XSetIOErrorExitHandler(display_, note_server_lost, &server_lost_);
}

// XCloseDisplay() still talks to the server, so it is called only for a connection that is not
// marked lost. A display that never opened needs neither branch.
X11Client::~X11Client() {
    if (display_ && server_lost_)
        lost_displays->push_back(display_);
    else if (display_)
        XCloseDisplay(display_);
}

// The root names itself as the check window, which is enough for wait_for_window_manager() to
// succeed; manager_window() then returns the root.
void X11Client::announce_work_area(long x, long y, long width, long height) {
    const Window root = DefaultRootWindow(display_);
    XChangeProperty(display_, root, XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&root),
                    1);
    // Xlib takes items of format 32 as an array of long, even where a long has 64 bits; an array
    // of int would be misread.
    const long area[] = {x, y, width, height};
    XChangeProperty(display_, root, XInternAtom(display_, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(area), 4);
    // Returns only when the server has handled both changes, so a program started next finds them.
    XSync(display_, False);
}

// Goes depth first, each child before its own subtree, and stops at the first hit. The recursion
// is needed because a window manager puts the window inside a frame, below the root's children. If
// a child vanishes meanwhile, its query fails and the search goes on with its siblings.
std::optional<WindowInfo> X11Client::search(Window parent, const std::string& title) {
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return std::nullopt;
    std::optional<WindowInfo> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        const Window w = children[i];
        XWindowAttributes attributes;
        // Either name will do, but its type must match as well: a WM_NAME that is not of type
        // STRING reads as empty here.
        const bool named = property_text(display_, w, "_NET_WM_NAME", utf8) == title ||
                           property_text(display_, w, "WM_NAME", XA_STRING) == title;
        // A window is viewable only when it and all its ancestors are mapped, so one that is
        // created but not yet shown does not end the wait in find_window().
        if (named && XGetWindowAttributes(display_, w, &attributes) &&
            attributes.map_state == IsViewable) {
            found = WindowInfo{w, attributes.width, attributes.height, {}, {}, {}, false};
        } else {
            found = search(w, title);
        }
    }
    if (children) XFree(children);
    return found;
}

// The polled lambda stores each search result in info, so after a successful wait info holds the
// window. Names and protocols are read once afterwards; if the window lacks them, the fields keep
// the empty values search() gave them.
std::optional<WindowInfo> X11Client::find_window(const std::string& title, Where where) {
    std::optional<WindowInfo> info;
    if (!wait_patiently(
            [&] { return (info = search(DefaultRootWindow(display_), title)).has_value(); },
            every(std::chrono::milliseconds(20)), "a window titled \"" + title + "\"",
            [] { return std::string("there is none"); }, where))
        return std::nullopt;
    const Window w = info->id;
    char* name = nullptr;
    if (XFetchName(display_, w, &name) && name) {
        info->wm_name = name;
        XFree(name);
    }
    XClassHint hint;
    if (XGetClassHint(display_, w, &hint)) {
        info->res_name = hint.res_name;
        info->res_class = hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    Atom* protocols = nullptr;
    int n = 0;
    if (XGetWMProtocols(display_, w, &protocols, &n)) {
        const Atom close = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        // One match among the listed protocols is enough, whatever its position.
        for (int k = 0; k < n; ++k) info->closes_by_protocol |= protocols[k] == close;
        XFree(protocols);
    }
    return info;
}

bool X11Client::wait_for_window_manager(Where where) {
    auto announced = [&] {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        // A property that is missing or of another type gives a count of 0, so only a single item
        // of type WINDOW counts as an announcement.
        const bool found =
            XGetWindowProperty(display_, DefaultRootWindow(display_),
                               XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                               False, XA_WINDOW, &type, &format, &count, &after,
                               &data) == Success &&
            data && count == 1;
        if (data) XFree(data);
        return found;
    };
    if (!wait_patiently(
            announced, every(std::chrono::milliseconds(20)), "a window manager",
            [] { return std::string("none announced itself"); }, where))
        return false;
    // openbox announces itself a moment before it takes over new windows: one mapped in
    // between shows unframed, and is taken over only afterwards.
    std::this_thread::sleep_for(stretched(std::chrono::milliseconds(300)));
    return true;
}

// Reads up to 64 atoms and asks the server for the name of each. A window without the property
// gives an empty list.
std::vector<std::string> X11Client::states(Window id) {
    std::vector<std::string> names;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, id, XInternAtom(display_, "_NET_WM_STATE", False), 0, 64,
                           False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
        // Items of format 32 arrive as longs, and an Atom is an unsigned long, so the buffer can
        // be read as an array of atoms.
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(display_, atoms[i]);
            names.emplace_back(name);
            XFree(name);
        }
    }
    if (data) XFree(data);
    return names;
}

// Walks from the focused window up through its parents until it meets id. No focus (0) and
// PointerRoot are not windows and end the walk at once. The root ends it before the comparison, so
// asking for the root itself gives false.
bool X11Client::has_focus_within(Window id) {
    Window focus = 0;
    int revert;
    XGetInputFocus(display_, &focus, &revert);
    const Window root = DefaultRootWindow(display_);
    while (focus != 0 && focus != PointerRoot && focus != root) {
        if (focus == id) return true;
        Window parent = 0, root_seen;
        Window* children = nullptr;
        unsigned count;
        if (!XQueryTree(display_, focus, &root_seen, &parent, &children, &count)) return false;
        if (children) XFree(children);
        focus = parent;
    }
    return false;
}

// The child of the root that holds the window: the window manager's frame, or the window
// itself where no manager reparents it.
Window X11Client::top_level(Window id) {
    const Window root = DefaultRootWindow(display_);
    for (;;) {
        Window parent = 0, root_seen;
        Window* children = nullptr;
        unsigned count;
        if (!XQueryTree(display_, id, &root_seen, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        // Only the root has no parent, so the root counts as its own top level.
        if (parent == root || parent == 0) return id;
        id = parent;
    }
}

// Compares positions in one snapshot of the root's children. With children A, B, C, the windows
// framed by A and C stand at 0 and 2, which is in order; C and then A is not. Two windows in the
// same frame share a position and fail the strict comparison, and fewer than two windows give
// false.
bool X11Client::stacked_bottom_up(const std::vector<Window>& ids) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
        return false;
    // Children come bottom first.
    const auto at = [&](Window id) {
        // A top level that is not in the list gives the position count, which the check against
        // count below turns into false.
        return std::find(children, children + count, top_level(id)) - children;
    };
    bool in_order = ids.size() >= 2;
    for (std::size_t i = 0; i < ids.size() && in_order; ++i)
        in_order = at(ids[i]) < count && (i == 0 || at(ids[i]) > at(ids[i - 1]));
    if (children) XFree(children);
    return in_order;
}

std::vector<X11Client::Icon> X11Client::icons(Window id) {
    std::vector<Icon> found;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, id, XInternAtom(display_, "_NET_WM_ICON", False), 0, 1 << 20,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Each image: its width, its height, then its pixels as ARGB, one a long.
        const auto* v = reinterpret_cast<const unsigned long*>(data);
        // Images follow each other without a separator, so each size tells where the next begins:
        // after a 16 x 16 image (2 + 256 items) the next width is at index 258. The condition
        // makes sure that both width and height can be read.
        for (unsigned long i = 0; i + 2 <= count;) {
            Icon icon{static_cast<int>(v[i]), static_cast<int>(v[i + 1]), {}, true};
            i += 2;
            const unsigned long n = static_cast<unsigned long>(icon.width) * icon.height;
            // An image that claims more pixels than are left ends the reading; those before it are
            // kept. Since i is at most count here, the subtraction cannot wrap.
            if (n > count - i) break;
            for (unsigned long k = 0; k < n; ++k, ++i) {
                // The casts keep the low 8 bits: 0xff336699 gives red 0x33, green 0x66 and blue
                // 0x99, and its alpha 0xff leaves opaque true.
                icon.pixels.push_back({static_cast<std::uint8_t>(v[i] >> 16),
                                       static_cast<std::uint8_t>(v[i] >> 8),
                                       static_cast<std::uint8_t>(v[i])});
                icon.opaque &= (v[i] >> 24 & 0xff) == 0xff;
            }
            found.push_back(std::move(icon));
        }
    }
    if (data) XFree(data);
    return found;
}

// For a window that is gone the server's error goes to ignore_errors() and the call returns 0.
bool X11Client::window_exists(Window id) {
    XWindowAttributes attributes;
    XSync(display_, False);
    return XGetWindowAttributes(display_, id, &attributes) != 0;
}

// Sends straight to the window, past any window manager. With an empty event mask the server
// delivers the message to the client that created the window, whatever events it selected.
void X11Client::request_close(Window id) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, id, False, NoEventMask, &event);
    XFlush(display_);
}

// The message goes to the root with the substructure masks, which is where a window manager
// listens; the window field says which window is meant.
void X11Client::ask_manager_to_close(Window id) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // from a pager or a taskbar
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display_);
}

void X11Client::move(Window id, int frame_x, int frame_y) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display_, "_NET_MOVERESIZE_WINDOW", False);
    event.xclient.format = 32;
    // The low byte is the gravity, bits 8 and 9 say that x and y are given, and the 2 from bit 12
    // on names a pager as the source: 1 + 256 + 512 + 8192 = 8961. The bits for width and height
    // stay clear, so the size is kept.
    event.xclient.data.l[0] = NorthWestGravity | 1 << 8 | 1 << 9 | 2 << 12;
    event.xclient.data.l[1] = frame_x;
    event.xclient.data.l[2] = frame_y;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display_);
}

// Only one client at a time may select SubstructureRedirect on a window. A refusal is an X error
// that ignore_errors() swallows, so the outcome is read back from this client's own event mask.
bool X11Client::take_root_requests() {
    const Window root = DefaultRootWindow(display_);
    XSelectInput(display_, root, SubstructureRedirectMask);
    XWindowAttributes attributes{};
    // Where another client holds them, the server refuses the whole selection.
    return XGetWindowAttributes(display_, root, &attributes) &&
           (attributes.your_event_mask & SubstructureRedirectMask) != 0;
}

void X11Client::focus_root() {
    XSetInputFocus(display_, DefaultRootWindow(display_), RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

// Makes the same check as wait_for_window_manager(), but once and without waiting.
Window X11Client::manager_window() {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display_, DefaultRootWindow(display_),
                           XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && count == 1)
        found = reinterpret_cast<Window*>(data)[0];
    if (data) XFree(data);
    return found;
}

long X11Client::pid_of(Window id) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display_, id, XInternAtom(display_, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && count == 1)
        pid = reinterpret_cast<long*>(data)[0];
    if (data) XFree(data);
    return pid;
}

std::optional<X11Client::Place> X11Client::place(Window id) {
    XWindowAttributes attributes;
    Window child;
    Place p{};
    // The attributes give a position relative to the parent, which may be a frame, so the window's
    // origin is translated to the root's coordinates instead.
    if (!XGetWindowAttributes(display_, id, &attributes) ||
        !XTranslateCoordinates(display_, id, DefaultRootWindow(display_), 0, 0, &p.x, &p.y, &child))
        return std::nullopt;
    p.width = attributes.width;
    p.height = attributes.height;
    long left = 0, right = 0, top = 0, bottom = 0;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, id, XInternAtom(display_, "_NET_FRAME_EXTENTS", False), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && count == 4) {
        const auto* v = reinterpret_cast<long*>(data);
        // The property lists left, right, top, bottom. Without it all four stay 0 and the frame
        // equals the client area.
        left = v[0], right = v[1], top = v[2], bottom = v[3];
    }
    if (data) XFree(data);
    // Right and bottom are the last pixels inside, hence the - 1: a client area at x 100, 640
    // wide, with borders of 1 has a frame from 99 to 740.
    p.frame = {p.x - static_cast<int>(left), p.y - static_cast<int>(top),
               p.x + p.width - 1 + static_cast<int>(right),
               p.y + p.height - 1 + static_cast<int>(bottom)};
    return p;
}

}  // namespace testing_support
