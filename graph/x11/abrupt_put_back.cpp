#include "graph/x11/abrupt_put_back.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graph/x11/server_wait.h"
#include "graph/x11/window_manager.h"
#include "runtime/deadline.h"

namespace traktory {
namespace {

struct AbruptPutBack {
    std::atomic<bool> armed{false};  // the terminal stands where the program put it
    int connection = -1;
    std::uint32_t terminal = 0;
    int x = 0, y = 0;  // where its client area goes back to
    // The manager's request, in the copy a handler is not reading while the other is laid
    // out.
    struct Request {
        unsigned char bytes[44] = {};
        std::size_t length = 0;
    } managers[2];
    std::atomic<int> current{0};
} abrupt;

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kError = 0, kReply = 1;
constexpr std::uint8_t kChangeWindowAttributes = 2, kGetWindowAttributes = 3, kConfigureWindow = 12,
                       kGetGeometry = 14, kQueryTree = 15, kSendEvent = 25, kGrabServer = 36,
                       kUngrabServer = 37, kGetInputFocus = 43;

// The protocol's bytes in the client's own byte order, the order Xlib told the server, which
// answers in it too.
class RequestBytes {
  public:
    explicit RequestBytes(unsigned char* out) : out_(out) {}
    RequestBytes& card8(std::uint8_t v) { return put(&v, 1); }
    RequestBytes& card16(std::uint16_t v) { return put(&v, 2); }
    RequestBytes& card32(std::uint32_t v) { return put(&v, 4); }
    // A request of one window and nothing else, its length counted in 4 bytes.
    RequestBytes& of_window(std::uint8_t opcode, std::uint32_t window) {
        return card8(opcode).card8(0).card16(2).card32(window);
    }
    RequestBytes& alone(std::uint8_t opcode) { return card8(opcode).card8(0).card16(1); }
    RequestBytes& configure_place(std::uint32_t window, int x, int y) {
        card8(kConfigureWindow).card8(0).card16(5).card32(window).card16(CWX | CWY).card16(0);
        return card32(static_cast<std::uint32_t>(x)).card32(static_cast<std::uint32_t>(y));
    }
    RequestBytes& override_redirect(std::uint32_t window, bool on) {
        card8(kChangeWindowAttributes).card8(0).card16(4).card32(window);
        return card32(CWOverrideRedirect).card32(on ? 1 : 0);
    }
    RequestBytes& append(const unsigned char* bytes, std::size_t n) { return put(bytes, n); }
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

bool send(int connection, const unsigned char* bytes, std::size_t length) {
    return write(connection, bytes, length) == static_cast<ssize_t>(length);
}

// Reads that many bytes of what the server sends, within the deadline.
bool receive(int connection, unsigned char* into, std::size_t length, Clock::time_point deadline) {
    for (std::size_t have = 0; have < length;) {
        const int left = milliseconds_until(deadline, Clock::now());
        pollfd server{connection, POLLIN, 0};
        if (left == 0 || poll(&server, 1, left) <= 0) return false;
        const ssize_t got = read(connection, into + have, length - have);
        if (got <= 0) return false;
        have += static_cast<std::size_t>(got);
    }
    return true;
}

// The next reply or error, of 32 bytes; what a reply has beyond them (the children a tree
// lists) is read and left. Anything else is an event, 32 bytes as well: the connection asks
// for no events of other sizes.
bool next_answer(int connection, unsigned char (&packet)[32], Clock::time_point deadline) {
    for (;;) {
        if (!receive(connection, packet, sizeof packet, deadline)) return false;
        if (packet[0] == kError) return true;
        if (packet[0] != kReply) continue;
        std::uint32_t words = 0;
        std::memcpy(&words, packet + 4, sizeof words);
        unsigned char rest[64];
        for (std::size_t left = std::size_t{words} * 4; left > 0;) {
            const std::size_t part = std::min(left, sizeof rest);
            if (!receive(connection, rest, part, deadline)) return false;
            left -= part;
        }
        return true;
    }
}

// What the server says of the terminal now.
struct Standing {
    bool exists = false;
    bool framed = false;  // a frame holds it, not the root
    int border = 0;
    bool override_redirect = false;
};

// Asks where the terminal stands: its parent (QueryTree), its border (GetGeometry) and whether
// it is override-redirect (GetWindowAttributes). Each answer is a reply, or an error once the
// terminal is gone.
bool ask_standing(int connection, Standing& standing, Clock::time_point deadline) {
    unsigned char bytes[24];
    RequestBytes ask(bytes);
    ask.of_window(kQueryTree, abrupt.terminal)
        .of_window(kGetGeometry, abrupt.terminal)
        .of_window(kGetWindowAttributes, abrupt.terminal);
    if (!send(connection, bytes, ask.length())) return false;
    unsigned char tree[32], geometry[32], attributes[32];
    if (!next_answer(connection, tree, deadline) || !next_answer(connection, geometry, deadline) ||
        !next_answer(connection, attributes, deadline))
        return false;
    standing.exists = tree[0] == kReply && geometry[0] == kReply && attributes[0] == kReply;
    std::uint32_t root = 0, parent = 0;
    std::uint16_t border = 0;
    std::memcpy(&root, tree + 8, sizeof root);
    std::memcpy(&parent, tree + 12, sizeof parent);
    std::memcpy(&border, geometry + 20, sizeof border);
    standing.framed = parent != root;
    standing.border = border;
    standing.override_redirect = attributes[27] != 0;
    return true;
}

// Waits for the reply to the last request, the least one with a reply (GetInputFocus): the
// server has then handled every request before it and handed the move on. The process ends
// right after, and a server that comes to read the connection only once it has closed, as on
// a busy machine, drops it with the move unread.
void await_round_trip(int connection, Clock::time_point deadline) {
    unsigned char packet[32];
    while (next_answer(connection, packet, deadline) && packet[0] != kReply) {
    }
}

}  // namespace

void prepare_abrupt_put_back(Display* own_connection, ::Window terminal, int x, int y) {
    abrupt.connection = own_connection ? ConnectionNumber(own_connection) : -1;
    abrupt.terminal = static_cast<std::uint32_t>(terminal);
    abrupt.x = x;
    abrupt.y = y;
}

// SendEvent of the pager's _NET_MOVERESIZE_WINDOW to the root, or ConfigureWindow of the
// terminal's position where the manager does not take that (ICCCM: it sees a request).
void lay_out_managers_put_back(Display* display, bool pager_request, int x, int y) {
    const int spare = 1 - abrupt.current.load();
    AbruptPutBack::Request& request = abrupt.managers[spare];
    RequestBytes bytes(request.bytes);
    if (pager_request) {
        bytes.card8(kSendEvent).card8(0).card16(11);
        bytes.card32(static_cast<std::uint32_t>(DefaultRootWindow(display)));
        bytes.card32(SubstructureRedirectMask | SubstructureNotifyMask);
        bytes.card8(ClientMessage).card8(32).card16(0).card32(abrupt.terminal);
        bytes.card32(static_cast<std::uint32_t>(atom(display, "_NET_MOVERESIZE_WINDOW")));
        bytes.card32(static_cast<std::uint32_t>(kPagerMoveFlags));
        bytes.card32(static_cast<std::uint32_t>(x)).card32(static_cast<std::uint32_t>(y));
        bytes.card32(0).card32(0);
    } else {
        bytes.configure_place(abrupt.terminal, x, y);
    }
    request.length = bytes.length();
    abrupt.current = spare;
}

void arm_abrupt_put_back(bool armed) {
    abrupt.armed = armed;
}

bool disarm_abrupt_put_back() {
    return abrupt.armed.exchange(false);
}

// The server is held from the question to the move, so that no manager takes the terminal or
// lets it go between them. At the root the terminal is no manager's, or a manager's that does
// not frame its clients, or one's that has let it go as it ends: that one still takes the
// root's requests until its connection closes, and drops them. So the program moves it there
// itself, the terminal override-redirect for the move alone (which no other client sees under
// the grab), and then asks the same as a request, for a manager that is still to see it.
void put_terminal_back_at_once() {
    if (!disarm_abrupt_put_back()) return;
    const int connection = abrupt.connection;
    const auto deadline = Clock::now() + kServerPatience;
    unsigned char grab[4];
    Standing standing;
    if (!send(connection, grab, RequestBytes(grab).alone(kGrabServer).length()) ||
        !ask_standing(connection, standing, deadline))
        return;
    unsigned char bytes[96];
    RequestBytes move(bytes);
    const std::uint32_t terminal = abrupt.terminal;
    const int x = abrupt.x - standing.border, y = abrupt.y - standing.border;
    if (standing.exists && standing.framed) {
        const AbruptPutBack::Request& request = abrupt.managers[abrupt.current.load()];
        move.append(request.bytes, request.length);
    } else if (standing.exists) {
        move.override_redirect(terminal, true).configure_place(terminal, x, y);
        move.override_redirect(terminal, standing.override_redirect)
            .configure_place(terminal, x, y);
    }
    move.alone(kUngrabServer).alone(kGetInputFocus);
    if (send(connection, bytes, move.length())) await_round_trip(connection, deadline);
}

}  // namespace traktory
