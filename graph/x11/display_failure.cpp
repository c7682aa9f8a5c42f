#include "graph/x11/display_failure.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace traktory {
namespace {

// Why the display cannot be opened. answered: a server took the connection, so it is there
// but would not let this client in.
struct DisplayFailure {
    std::string why;
    bool answered = false;
};

// Tries the connection again by hand, over the socket Xlib would use, to learn what the
// system said.
DisplayFailure display_failure() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return {"cannot open a display (DISPLAY is not set)"};
    const std::string display = name;
    const auto colon = display.rfind(':');
    const std::string host = colon == std::string::npos ? "" : display.substr(0, colon);
    const std::string number =
        colon == std::string::npos
            ? ""
            : display.substr(colon + 1, display.find('.', colon) - colon - 1);
    auto failed = [&](const std::string& why) {
        return DisplayFailure{"cannot open display \"" + display + "\" (" + why + ")"};
    };
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return failed("not a display name such as :0");
    int fd = -1;
    int error = 0;
    if (host.empty() || host == "unix") {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + number;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) error = errno;
        if (error == ENOENT) {
            close(fd);
            return failed("no X server is running on it");
        }
    } else {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(6000 + std::stoi(number.substr(0, 4)));
        if (const int e = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); e != 0)
            return failed(gai_strerror(e));
        fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd, found->ai_addr, found->ai_addrlen) != 0) error = errno;
        freeaddrinfo(found);
    }
    if (fd >= 0) close(fd);
    if (error == ECONNREFUSED) return failed("connection refused");
    if (error != 0) return failed(std::strerror(error));
    DisplayFailure refused =
        failed("the server refused the connection; is this user allowed on it?");
    refused.answered = true;
    return refused;
}

}  // namespace

OpenedDisplay open_display() {
    constexpr int kAttempts = 50;
    constexpr auto kPause = std::chrono::milliseconds(20);
    for (int attempt = 1;; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) return {display, ""};
        const DisplayFailure failure = display_failure();
        if (!failure.answered || attempt == kAttempts) return {nullptr, failure.why};
        std::this_thread::sleep_for(kPause);
    }
}

}  // namespace traktory
