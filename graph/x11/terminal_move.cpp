#include "graph/x11/terminal_move.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "graph/internal/clear_place.h"
#include "graph/x11/server_wait.h"
#include "graph/x11/terminal_window.h"
#include "graph/x11/window_manager.h"
#include "runtime/deadline.h"

namespace traktory {
namespace {

// The request that puts the terminal back, written out in the protocol's bytes beforehand so
// that a signal handler sends it with a single write, on a connection nothing else uses, and
// a round trip's request behind it. A change of window manager lays it out anew, in the copy
// that a handler is not reading.
struct AbruptPutBack {
    std::atomic<bool> armed{false};  // the terminal stands where the program put it
    int connection = -1;
    struct Request {
        unsigned char bytes[48] = {};
        std::size_t length = 0;
    } requests[2];
    std::atomic<int> current{0};
} abrupt;

// The connection of its own once the server has gone: Xlib cannot free it safely any more, so
// it is kept reachable until the process ends, as the window's own.
Display* volatile lost_own_connection = nullptr;

constexpr long kMoveFlags = NorthWestGravity | 1 << 8 | 1 << 9;  // x and y given
constexpr long kFromPager = 2L << 12;                            // the user's own wish

// The protocol's bytes in the client's own byte order, the order Xlib told the server.
class RequestBytes {
  public:
    explicit RequestBytes(unsigned char* out) : out_(out) {}
    RequestBytes& card8(std::uint8_t v) { return put(&v, 1); }
    RequestBytes& card16(std::uint16_t v) { return put(&v, 2); }
    RequestBytes& card32(std::uint32_t v) { return put(&v, 4); }
    std::size_t length() const { return length_; }

  private:
    RequestBytes& put(const void* v, std::size_t n) {
        std::memcpy(out_ + length_, v, n);
        length_ += n;
        return *this;
    }
    unsigned char* out_;
    std::size_t length_ = 0;
};

// SendEvent of the pager's _NET_MOVERESIZE_WINDOW to the root, or ConfigureWindow of the
// terminal's position where the manager does not take that (ICCCM: it sees a request).
std::size_t encode_move(unsigned char* out, Display* display, ::Window terminal, bool pager, int x,
                        int y) {
    constexpr std::uint8_t kSendEvent = 25, kConfigureWindow = 12;
    RequestBytes bytes(out);
    if (pager) {
        bytes.card8(kSendEvent).card8(0).card16(11);
        bytes.card32(static_cast<std::uint32_t>(DefaultRootWindow(display)));
        bytes.card32(SubstructureRedirectMask | SubstructureNotifyMask);
        bytes.card8(ClientMessage).card8(32).card16(0).card32(static_cast<std::uint32_t>(terminal));
        bytes.card32(static_cast<std::uint32_t>(atom(display, "_NET_MOVERESIZE_WINDOW")));
        bytes.card32(static_cast<std::uint32_t>(kMoveFlags | kFromPager));
        bytes.card32(static_cast<std::uint32_t>(x)).card32(static_cast<std::uint32_t>(y));
        bytes.card32(0).card32(0);
    } else {
        bytes.card8(kConfigureWindow).card8(0).card16(5);
        bytes.card32(static_cast<std::uint32_t>(terminal)).card16(CWX | CWY).card16(0);
        bytes.card32(static_cast<std::uint32_t>(x)).card32(static_cast<std::uint32_t>(y));
    }
    return bytes.length();
}

// GetInputFocus, the least request with a reply: the server answers it once it has handled
// every request before it.
std::size_t encode_round_trip(unsigned char* out) {
    constexpr std::uint8_t kGetInputFocus = 43;
    return RequestBytes(out).card8(kGetInputFocus).card8(0).card16(1).length();
}

// Waits for the reply to the round trip, within the server's patience: the server has then
// handed the move on. The process ends right after, and a server that comes to read the
// connection only once it has closed, as on a busy machine, drops it with the move unread.
// Before the reply only errors and events come, 32 bytes each: the connection asks for no
// events of other sizes. Safe in a signal handler.
void await_round_trip(int connection) {
    constexpr std::uint8_t kReply = 1;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kServerPatience;
    unsigned char packet[32];
    std::size_t have = 0;
    for (;;) {
        const int left = milliseconds_until(deadline, Clock::now());
        pollfd server{connection, POLLIN, 0};
        if (left == 0 || poll(&server, 1, left) <= 0) return;
        const ssize_t got = read(connection, packet + have, sizeof packet - have);
        if (got <= 0) return;
        have += static_cast<std::size_t>(got);
        if (have < sizeof packet) continue;
        if (packet[0] == kReply) return;
        have = 0;
    }
}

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
    const int spare = 1 - abrupt.current.load();
    AbruptPutBack::Request& request = abrupt.requests[spare];
    const Point frame = frame_at(original_);
    request.length =
        encode_move(request.bytes, display, terminal_, route_.pager_request, frame.x, frame.y);
    request.length += encode_round_trip(request.bytes + request.length);
    abrupt.current = spare;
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
    abrupt.armed = own_connection_ && restorable();
}

void TerminalMove::move(Display* display, Point frame) const {
    if (route_.pager_request) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = terminal_;
        event.xclient.message_type = atom(display, "_NET_MOVERESIZE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = kMoveFlags | kFromPager;
        event.xclient.data.l[1] = frame.x;
        event.xclient.data.l[2] = frame.y;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XMoveWindow(display, terminal_, frame.x, frame.y);
    }
    XFlush(display);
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
        abrupt.connection = own_connection_ ? ConnectionNumber(own_connection_) : -1;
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
    const bool armed = abrupt.armed.exchange(false);
    if (armed || (!own_connection_ && restorable())) move(display, frame_at(original_));
    if (own_connection_) XCloseDisplay(own_connection_);
    own_connection_ = nullptr;
    terminal_ = 0;
}

void TerminalMove::abandon() {
    abrupt.armed = false;
    lost_own_connection = own_connection_;
    own_connection_ = nullptr;
    terminal_ = 0;
}

void put_terminal_back_at_once() {
    if (!abrupt.armed.exchange(false)) return;
    const AbruptPutBack::Request& request = abrupt.requests[abrupt.current.load()];
    if (write(abrupt.connection, request.bytes, request.length) ==
        static_cast<ssize_t>(request.length))
        await_round_trip(abrupt.connection);
}

}  // namespace traktory
