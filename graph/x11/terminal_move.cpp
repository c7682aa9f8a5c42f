#include "graph/x11/terminal_move.h"

#include "graph/internal/clear_place.h"
#include "graph/x11/abrupt_put_back.h"
#include "graph/x11/terminal_window.h"
#include "graph/x11/window_manager.h"

namespace traktory {
namespace {

// The connection of its own once the server has gone: Xlib cannot free it safely any more, so
// it is kept reachable until the process ends, as the window's own.
Display* volatile lost_own_connection = nullptr;

}  // namespace

void TerminalMove::begin(Display* display, ::Window terminal) {
    XWindowAttributes attributes;
    ::Window root = 0, parent = 0, *children = nullptr, child = 0;
    unsigned count = 0;
    if (!XGetWindowAttributes(display, terminal, &attributes) ||
        !XQueryTree(display, terminal, &root, &parent, &children, &count) ||
        !XTranslateCoordinates(display, terminal, root, 0, 0, &now_.x, &now_.y, &child))
        return;
    if (children) XFree(children);
    terminal_ = terminal;
    reparented_ = parent != root;
    original_ = now_;
    width_ = attributes.width;
    height_ = attributes.height;
    border_ = attributes.border_width;
    route_ = route(display);
    // A manager that takes the terminal over tells its frame afterwards.
    XSelectInput(display, terminal, StructureNotifyMask | PropertyChangeMask);
    // The screen's changes of size come to the root.
    XSelectInput(display, root, StructureNotifyMask);
    own_connection_ = XOpenDisplay(DisplayString(display));
}

TerminalMove::Route TerminalMove::unmanaged_route() const {
    const long border = border_;
    return {false, {border, border, border, border, true}};
}

TerminalMove::Route TerminalMove::route(Display* display) const {
    if (!reparented_ || !window_manager_running(display)) return unmanaged_route();
    return {supported(display, atom(display, "_NET_MOVERESIZE_WINDOW")),
            frame_extents(display, terminal_)};
}

void TerminalMove::settle_route(Display* display) {
    route_due_ = false;
    route_ = route(display);
    if (asked_) lay_out_abrupt_put_back(display);
    note_whether_restorable();
}

void TerminalMove::lay_out_abrupt_put_back(Display* display) const {
    const Point frame = frame_at(original_);
    lay_out_managers_put_back(display, route_.pager_request, frame.x, frame.y);
}

TerminalMove::Point TerminalMove::frame_at(Point client) const {
    return {client.x - static_cast<int>(route_.sides.left),
            client.y - static_cast<int>(route_.sides.top)};
}

bool TerminalMove::taken_over_by_user() const {
    return resized_ || (placed_ && !awaiting_ && !managers_moves() && now_ != *placed_);
}

// Until the window manager answers a request, the terminal stands where it stood or where
// the program asked for: putting it back is right either way, so an end that comes between
// the two puts it back too.
bool TerminalMove::restorable() const {
    return terminal_ != 0 && asked_ && !taken_over_by_user() && (awaiting_ || now_ != original_);
}

void TerminalMove::note_whether_restorable() {
    arm_abrupt_put_back(own_connection_ && restorable());
}

void TerminalMove::move(Display* display, Point frame) const {
    if (route_.pager_request) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = terminal_;
        event.xclient.message_type = atom(display, "_NET_MOVERESIZE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = kPagerMoveFlags;
        event.xclient.data.l[1] = frame.x;
        event.xclient.data.l[2] = frame.y;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XMoveWindow(display, terminal_, frame.x, frame.y);
    }
    XFlush(display);
}

// A manager that has let the terminal go as it ends still takes the root's requests until its
// connection closes, and drops them: at the root the program moves the terminal itself, as
// override-redirect for the move alone, under a grab so that no other client sees it so. The
// request that follows tells a manager that still holds the root.
void TerminalMove::move_itself(Display* display, Point frame) const {
    XWindowAttributes attributes;
    XGrabServer(display);
    if (XGetWindowAttributes(display, terminal_, &attributes)) {
        XSetWindowAttributes changed{};
        changed.override_redirect = True;
        XChangeWindowAttributes(display, terminal_, CWOverrideRedirect, &changed);
        XMoveWindow(display, terminal_, frame.x, frame.y);
        changed.override_redirect = attributes.override_redirect;
        XChangeWindowAttributes(display, terminal_, CWOverrideRedirect, &changed);
    }
    XUngrabServer(display);
}

void TerminalMove::place(Display* display, const Content& on_screen, const Rect& room) {
    if (terminal_ == 0) return;
    if (route_due_) settle_route(display);
    if (taken_over_by_user()) return;
    const Extents& sides = route_.sides;
    const Point at = asked_ && awaiting_ ? Point{asked_->x + static_cast<int>(sides.left),
                                                 asked_->y + static_cast<int>(sides.top)}
                                         : now_;
    const Point corner = frame_at(at);
    const Rect frame{corner.x, corner.y, at.x + width_ - 1 + static_cast<int>(sides.right),
                     at.y + height_ - 1 + static_cast<int>(sides.bottom)};
    const Rect chosen = clear_place(frame, room, on_screen);
    if (chosen == frame) return;
    if (!asked_) {
        prepare_abrupt_put_back(own_connection_, terminal_, original_.x, original_.y);
        lay_out_abrupt_put_back(display);
    }
    asked_ = Point{chosen.left, chosen.top};
    before_asking_ = now_;
    awaiting_ = true;
    managers_doing_ = false;
    screen_changed_ = false;
    note_whether_restorable();
    move(display, *asked_);
}

// A request the program made of the manager before is lost with it; until the manager says
// where it has put the terminal, each place reported is the manager's.
void TerminalMove::managers_doing() {
    managers_doing_ = true;
    route_due_ = true;
}

bool TerminalMove::follow(const XEvent& event) {
    if (event.type == ConfigureNotify &&
        event.xconfigure.window == DefaultRootWindow(event.xconfigure.display)) {
        if (terminal_ != 0) {
            screen_changed_ = true;
            route_due_ = true;
        }
        return true;
    }
    if (terminal_ == 0) return false;
    if (event.type == DestroyNotify && event.xdestroywindow.window == terminal_) {
        terminal_ = 0;
        note_whether_restorable();
        return true;
    }
    if (event.type == PropertyNotify && event.xproperty.window == terminal_) {
        if (event.xproperty.atom == atom(event.xproperty.display, "_NET_FRAME_EXTENTS"))
            route_due_ = true;
        return true;
    }
    if (event.type == ReparentNotify && event.xreparent.window == terminal_) {
        // Another manager takes it over, or its manager has let it go: to the root, where it
        // stands as placed, its border its own again.
        Display* display = event.xreparent.display;
        reparented_ = event.xreparent.parent != DefaultRootWindow(display);
        managers_doing();
        awaiting_ = false;
        if (!reparented_) {
            now_ = {event.xreparent.x + border_, event.xreparent.y + border_};
            // An end that comes before the next placement moves it itself.
            route_ = unmanaged_route();
            if (asked_) lay_out_abrupt_put_back(display);
        }
        if (asked_) placed_ = now_;
        note_whether_restorable();
        return true;
    }
    if (event.type != ConfigureNotify || event.xconfigure.window != terminal_) return false;
    const XConfigureEvent& c = event.xconfigure;
    // The window manager tells a client's place on the screen in an event of its own, with
    // the border the client asked for; the server's tells its size and border as they are,
    // and its place within the frame. A manager gives the border back when it lets the
    // terminal go: only the client area's size is the user's.
    if (!c.send_event) {
        border_ = c.border_width;
        if (c.width != width_ || c.height != height_) {
            resized_ = resized_ || (asked_.has_value() && !managers_moves());
            width_ = c.width;
            height_ = c.height;
        }
    }
    if (c.send_event || !reparented_) {
        now_ = {c.x + c.border_width, c.y + c.border_width};
        if (managers_moves()) {
            if (asked_) placed_ = now_;
            // A manager's own event says where it has put the terminal: that is settled.
            managers_doing_ = !(c.send_event && reparented_);
        } else if (awaiting_ && now_ != before_asking_) {
            placed_ = now_;
            awaiting_ = false;
        }
    }
    note_whether_restorable();
    return true;
}

void TerminalMove::put_back(Display* display) {
    if (terminal_ != 0) route_ = route(display);
    // Whichever comes first, this or a signal's put_terminal_back_at_once, puts it back.
    const bool armed = disarm_abrupt_put_back();
    if (armed || (!own_connection_ && restorable())) {
        if (!reparented_) move_itself(display, frame_at(original_));
        move(display, frame_at(original_));
    }
    if (own_connection_) XCloseDisplay(own_connection_);
    own_connection_ = nullptr;
    terminal_ = 0;
}

void TerminalMove::abandon() {
    arm_abrupt_put_back(false);
    lost_own_connection = own_connection_;
    own_connection_ = nullptr;
    terminal_ = 0;
}

}  // namespace traktory
