#pragma once

// Waiting on the X server, never without a bound. Xlib has no timeouts: a request waits for
// room on the connection, and a round trip for its answer, however long the server takes. A
// server that is stopped or wedged would hold the program there for good, so whatever could
// wait goes through here first, and a server that has not moved for kServerPatience counts
// as lost.

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstddef>

namespace traktory {

constexpr std::chrono::seconds kServerPatience{3};

// How much the connection takes before a write would wait for the server to read.
class ConnectionRoom {
  public:
    explicit ConnectionRoom(Display* display);

    // Whether the server has read enough of what was sent before for bytes more to go on the
    // connection without blocking; waits for it to catch up for up to kServerPatience. Called
    // by whoever holds the connection at the time, one at a time, as Xlib is.
    bool wait_for(std::size_t bytes) const;
    // The most that one write may hand the connection for wait_for to keep its promise.
    std::size_t largest_write() const { return limit_ / 2; }

  private:
    int fd_;
    std::size_t limit_;  // what may lie unread before a write
    // Room known to be left without asking the kernel: what its last answer left, less what
    // has been promised since. The server only ever takes bytes off the connection, so there
    // is at least this much; a frame's few requests mostly fit in it, which saves the
    // system call a frame.
    mutable std::atomic<std::size_t> known_room_{0};
};

// Sends the server a message for the window (one the connection created) that comes back to
// this client once the server has handled every request before it, and flushes.
void ask_for_answer(Display* display, ::Window own);
// Whether the event is the server's answer to such a message.
bool is_answer(const XEvent& event, ::Window own);

// Whether the server answers a message sent to the window (one the connection created) within
// kServerPatience: a round trip with a bound. It has then also handled every earlier request
// and reported any error of theirs. Events that arrive meanwhile stay queued. connected: set
// false by the connection's I/O error handler, after which the display is left alone.
bool server_answers(Display* display, const ConnectionRoom& room, ::Window own,
                    const bool& connected);

}  // namespace traktory
