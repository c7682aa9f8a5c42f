#include "graph/x11/server_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#include "graph/x11/server_wait.h"
#include "runtime/deadline.h"
#include "runtime/signal_free_thread.h"

namespace traktory {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for the descriptor to become ready for the events, until the deadline.
bool ready(int fd, short events, Clock::time_point deadline) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = poll(&p, 1, milliseconds_until(deadline, Clock::now()));
        if (n > 0) return true;
        if (n == 0 || errno != EINTR) return false;
    }
}

// A non-blocking connect, waited for until the deadline; errno tells why it failed.
int connect_within(int family, const sockaddr* address, socklen_t length,
                   Clock::time_point deadline) {
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (connect(fd, address, length) == 0) return fd;
    if (errno == EINPROGRESS) {
        int error = ETIMEDOUT;
        socklen_t size = sizeof error;
        if (ready(fd, POLLOUT, deadline)) getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
        if (error == 0) return fd;
        errno = error;
    }
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
}

// This machine's server listens in the abstract namespace and at the path; Xlib tries both.
int connect_local(int number, Clock::time_point deadline) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    int error = 0;
    for (bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path + abstract, sizeof address.sun_path - 2);
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + abstract + path.size());
        const int fd =
            connect_within(AF_UNIX, reinterpret_cast<sockaddr*>(&address), length, deadline);
        if (fd >= 0) return fd;
        // The path's reason counts: the abstract name is only tried first.
        error = errno;
        if (error == EMFILE || error == ENFILE) break;
    }
    errno = error;
    return -1;
}

// A name lookup, on a thread of its own that is left to finish by itself when its answer comes
// too late: the system's lookup takes as long as its resolver does, and one that never
// answers would hold the program before its menu.
struct Lookup {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    int error = 0;
    addrinfo* found = nullptr;
};

void look_up(const std::shared_ptr<Lookup>& lookup, const std::string& host,
             const std::string& port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int error = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    std::lock_guard guard(lookup->lock);
    if (lookup->abandoned) {
        if (error == 0) freeaddrinfo(found);
        return;
    }
    lookup->done = true;
    lookup->error = error;
    lookup->found = found;
    lookup->finished.notify_one();
}

// The addresses of the host, looked up until the deadline; null and why when there are none.
addrinfo* addresses_within(const std::string& host, const std::string& port,
                           Clock::time_point deadline, std::string& why) {
    auto lookup = std::make_shared<Lookup>();
    try {
        start_signal_free_thread([lookup, host, port] { look_up(lookup, host, port); }).detach();
    } catch (const std::system_error& e) {
        why = e.what();
        return nullptr;
    } catch (const std::bad_alloc&) {
        why = "not enough memory to look it up";
        return nullptr;
    }
    std::unique_lock guard(lookup->lock);
    if (!lookup->finished.wait_until(guard, deadline, [&] { return lookup->done; })) {
        lookup->abandoned = true;
        why = "its host \"" + host + "\" could not be found within " +
              std::to_string(kServerPatience.count()) + " s";
        return nullptr;
    }
    if (lookup->error != 0) why = gai_strerror(lookup->error);
    return lookup->found;
}

int connect_remote(const DisplayName& name, Clock::time_point deadline, std::string& why) {
    addrinfo* found =
        addresses_within(name.host, std::to_string(6000 + name.number), deadline, why);
    if (!found) return -1;
    const int fd = connect_within(found->ai_family, found->ai_addr, found->ai_addrlen, deadline);
    if (fd < 0) why = std::strerror(errno);
    freeaddrinfo(found);
    return fd;
}

// Reads exactly the bytes, until the deadline: how many came.
std::size_t read_within(int fd, std::uint8_t* into, std::size_t bytes, Clock::time_point deadline) {
    std::size_t got = 0;
    while (got < bytes && ready(fd, POLLIN, deadline)) {
        const ssize_t n = read(fd, into + got, bytes - got);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    return got;
}

std::uint16_t card16(const std::uint8_t* at) {
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

ServerProbe probe_server(const DisplayName& name) {
    const auto deadline = Clock::now() + kServerPatience;
    ServerProbe probe;
    const bool local = name.host.empty() || name.host == "unix";
    probe.connection =
        local ? connect_local(name.number, deadline) : connect_remote(name, deadline, probe.why);
    if (probe.connection < 0) {
        if (local)
            probe.why = errno == ENOENT ? "no X server is running on it" : std::strerror(errno);
        return probe;
    }
    // The connection setup in this machine's byte order, protocol 11.0, no authorization.
    std::uint8_t setup[12] = {};
    setup[0] = std::endian::native == std::endian::little ? 'l' : 'B';
    const std::uint16_t major = 11;
    std::memcpy(setup + 2, &major, sizeof major);
    std::uint8_t header[8];
    const bool sent = write(probe.connection, setup, sizeof setup) == sizeof setup;
    const std::size_t got =
        sent ? read_within(probe.connection, header, sizeof header, deadline) : 0;
    using Answer = ServerProbe::Answer;
    if (got < sizeof header) {
        if (got > 0)
            probe.answer = Answer::not_x11;
        else
            probe.answer = Clock::now() >= deadline ? Answer::silent : Answer::hung_up;
        return probe;
    }
    std::vector<std::uint8_t> rest(static_cast<std::size_t>(card16(header + 6)) * 4);
    const std::uint8_t status = header[0];
    if (status > 2 || (status != 2 && card16(header + 2) != 11) ||
        read_within(probe.connection, rest.data(), rest.size(), deadline) < rest.size()) {
        probe.answer = Answer::not_x11;
        return probe;
    }
    if (status == 1) {
        constexpr std::size_t kRootsAt = 20;
        if (rest.size() <= kRootsAt) {
            probe.answer = Answer::not_x11;
            return probe;
        }
        probe.answer = Answer::accepted;
        probe.screens = rest[kRootsAt];
        return probe;
    }
    // A refusal gives its reason's length in the header; a demand for authentication fills the
    // rest with it.
    const std::size_t length =
        status == 0 ? std::min<std::size_t>(header[1], rest.size()) : rest.size();
    probe.why.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(length));
    probe.why.erase(probe.why.find_last_not_of(std::string("\n\0", 2)) + 1);
    probe.answer = Answer::refused;
    return probe;
}

void close_probe(ServerProbe& probe) {
    if (probe.connection >= 0) close(probe.connection);
    probe.connection = -1;
}

}  // namespace traktory
