#include "graph/x11/server_wait.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>

#include "runtime/deadline.h"

namespace traktory {
namespace {

using Clock = std::chrono::steady_clock;

// What the kernel still holds for the server to read.
std::size_t unread(int fd) {
    int bytes = 0;
    if (ioctl(fd, SIOCOUTQ, &bytes) != 0) return 0;
    return static_cast<std::size_t>(bytes);
}

Bool answers(Display*, XEvent* event, XPointer own) {
    return is_answer(*event, *reinterpret_cast<::Window*>(own));
}

}  // namespace

// Xlib's connection waits until the kernel reports room before each write, which it does once
// no more than a quarter of the send buffer holds what the server has not read; a write then
// goes through whole. What is sent in one go must therefore fit in that quarter, with the
// kernel's own bookkeeping for each write.
ConnectionRoom::ConnectionRoom(Display* display) : fd_(ConnectionNumber(display)) {
    int bytes = 0;
    socklen_t length = sizeof bytes;
    const bool known = getsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &bytes, &length) == 0 && bytes > 0;
    limit_ = known ? static_cast<std::size_t>(bytes) / 4 : std::size_t{1} << 16;
}

bool ConnectionRoom::wait_for(std::size_t bytes) const {
    constexpr std::size_t kWriteOverhead = 1024;
    const std::size_t needed = bytes + kWriteOverhead;
    const std::size_t known = known_room_.load(std::memory_order_relaxed);
    if (needed <= known) {
        known_room_.store(known - needed, std::memory_order_relaxed);
        return true;
    }
    const auto deadline = Clock::now() + kServerPatience;
    for (;;) {
        const std::size_t held = unread(fd_);
        if (held + needed <= limit_) {
            known_room_.store(limit_ - held - needed, std::memory_order_relaxed);
            return true;
        }
        pollfd connection{fd_, POLLOUT, 0};
        const int left = milliseconds_until(deadline, Clock::now());
        if (left == 0) return false;
        if (poll(&connection, 1, left) > 0 && unread(fd_) + needed > limit_) {
            // Room by the kernel's measure but not for all of it: a moment before asking again.
            // A millisecond held each strip of an image inside the requests that long, with
            // the server long done reading.
            const timespec moment{0, 100'000};
            nanosleep(&moment, nullptr);
        }
    }
}

void ask_for_answer(Display* display, ::Window own) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = own;
    message.xclient.message_type = None;
    message.xclient.format = 32;
    // With no event mask the server gives the event to the window's creator: this client.
    XSendEvent(display, own, False, NoEventMask, &message);
    XFlush(display);
}

bool is_answer(const XEvent& event, ::Window own) {
    return event.type == ClientMessage && event.xclient.send_event && event.xclient.window == own &&
           event.xclient.message_type == None;
}

bool server_answers(Display* display, const ConnectionRoom& room, ::Window own,
                    const bool& connected) {
    constexpr std::size_t kSendEventBytes = 44;
    if (!room.wait_for(kSendEventBytes)) return false;
    ask_for_answer(display, own);
    const auto deadline = Clock::now() + kServerPatience;
    for (;;) {
        XEvent answer;
        if (XCheckIfEvent(display, &answer, answers, reinterpret_cast<XPointer>(&own))) return true;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        const int left = milliseconds_until(deadline, Clock::now());
        if (left == 0 || poll(&connection, 1, left) <= 0) return false;
        if (connection.revents & (POLLHUP | POLLERR)) return false;
        XEventsQueued(display, QueuedAfterReading);
        if (!connected) return false;
    }
}

}  // namespace traktory
