/*
 * Stands between X clients and an X server and passes bytes on in both directions only after a
 * fixed delay. The constructor opens a display socket of its own and starts a thread, which
 * connects each client to the real server and queues what it reads with a due time. The links are
 * local to that thread, so no lock is needed; the destructor reaches it through the stop pipe.
 */
#include "tests/support/x11_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "tests/support/display_socket.h"

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Bytes read from one side, held until they are due on the other.
struct Chunk {
    // The delay is fixed and chunks are appended as they are read, so the front of a queue is the
    // first one due.
    Clock::time_point due;
    std::string bytes;
};

struct Direction {
    int from, to;
    std::deque<Chunk> held;
};

// A client and its connection to the server, a direction each way.
struct Link {
    // The two directions hold the same two descriptors swapped, so closing both from ends closes
    // each descriptor once.
    Direction up, down;
    bool open = true;
};

// Writes all of the bytes; false when the other side has gone.
bool write_all(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// The first character of server is dropped: ":5" leads to /tmp/.X11-unix/X5.
X11Relay::X11Relay(const std::string& server, std::chrono::milliseconds delay)
    : server_path_("/tmp/.X11-unix/X" + server.substr(1)), delay_(delay) {
    DisplaySocket found = listen_on_free_display(600);
    listening_ = found.listening;
    path_ = std::move(found.path);
    display_ = std::move(found.display);
    if (listening_ >= 0 && pipe2(stop_, O_CLOEXEC) == 0) thread_ = std::thread([this] { relay(); });
}

X11Relay::~X11Relay() {
    if (thread_.joinable()) {
        // The byte wakes poll(); the join comes before the descriptors are closed because the
        // thread still uses them.
        const char byte = 1;
        if (write(stop_[1], &byte, 1) == 1) thread_.join();
    }
    for (int fd : {stop_[0], stop_[1], listening_})
        if (fd >= 0) close(fd);
    if (!path_.empty()) unlink(path_.c_str());
}

void X11Relay::relay() {
    std::vector<Link> links;
    for (;;) {
        std::vector<pollfd> fds{{stop_[0], POLLIN, 0}, {listening_, POLLIN, 0}};
        auto next_due = Clock::time_point::max();
        for (auto& link : links) {
            if (!link.open) continue;
            for (Direction* d : {&link.up, &link.down}) {
                fds.push_back({d->from, POLLIN, 0});
                if (!d->held.empty()) next_due = std::min(next_due, d->held.front().due);
            }
        }
        int timeout = -1;
        // Rounded up, so that poll() does not wake just before a chunk is due: 2.3 ms becomes 3.
        if (next_due != Clock::time_point::max())
            timeout = static_cast<int>(std::max<long long>(
                0, std::chrono::ceil<std::chrono::milliseconds>(next_due - Clock::now()).count()));
        poll(fds.data(), fds.size(), timeout);
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) {
            const int client = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_un address = unix_address(server_path_);
            if (client >= 0 && server >= 0 &&
                connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                links.push_back(Link{{client, server, {}}, {server, client, {}}});
            } else {
                if (client >= 0) close(client);
                if (server >= 0) close(server);
            }
            // The new link has no entries in fds yet, so the links wait for the next pass, where
            // poll() reports pending data again.
            continue;
        }
        std::size_t at = 2;
        const auto now = Clock::now();
        for (auto& link : links) {
            if (!link.open) continue;
            for (Direction* d : {&link.up, &link.down}) {
                // Counts through fds in the order it was filled, which is why a link is closed
                // only after both its directions.
                if (fds[at++].revents) {
                    char bytes[65536];
                    const ssize_t n = read(d->from, bytes, sizeof bytes);
                    if (n <= 0)
                        link.open = false;
                    else
                        d->held.push_back(
                            {now + delay_, std::string(bytes, static_cast<std::size_t>(n))});
                }
                // Reads the clock afresh, so with a delay of 0 a chunk leaves in the pass that
                // read it.
                while (link.open && !d->held.empty() && d->held.front().due <= Clock::now()) {
                    link.open = write_all(d->to, d->held.front().bytes);
                    d->held.pop_front();
                }
            }
            if (!link.open) {
                close(link.up.from);
                close(link.down.from);
            }
        }
    }
    for (auto& link : links)
        if (link.open) {
            close(link.up.from);
            close(link.down.from);
        }
}

}  // namespace testing_support
