#include "tests/support/fake_x11_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace testing_support {

FakeX11Server::FakeX11Server(Behaviour behaviour, std::string reason)
    : behaviour_(behaviour), reason_(std::move(reason)) {
    std::filesystem::create_directories("/tmp/.X11-unix");
    // A display number no server uses: neither its socket nor its lock file is there.
    for (int n = 300; n < 1000 && listening_ < 0; ++n) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
        if (std::filesystem::exists(path) ||
            std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            continue;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(fd, 16) == 0) {
            listening_ = fd;
            path_ = path;
            display_ = ":" + std::to_string(n);
        } else {
            close(fd);
        }
    }
    if (listening_ >= 0) thread_ = std::thread([this] { serve(); });
}

FakeX11Server::~FakeX11Server() {
    if (listening_ < 0) return;
    shutdown(listening_, SHUT_RDWR);
    thread_.join();
    close(listening_);
    unlink(path_.c_str());
}

void FakeX11Server::serve() {
    std::vector<int> held;
    for (;;) {
        const int client = accept(listening_, nullptr, nullptr);
        if (client < 0) break;
        if (behaviour_ == Behaviour::hangs_up) {
            close(client);
            continue;
        }
        held.push_back(client);
        if (behaviour_ == Behaviour::silent) continue;
        char setup[12];
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0 || read(client, setup, sizeof setup) <= 0) continue;
        std::string answer;
        if (behaviour_ == Behaviour::not_x11) {
            answer = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
        } else {
            // A refusal in the client's byte order (taken as this machine's): status 0, the
            // reason's length, protocol 11.0, the length of what follows in 4-byte units.
            const std::size_t padded = (reason_.size() + 3) / 4 * 4;
            const std::uint16_t header[] = {11, 0, static_cast<std::uint16_t>(padded / 4)};
            answer.push_back('\0');
            answer.push_back(static_cast<char>(reason_.size()));
            answer.append(reinterpret_cast<const char*>(header), sizeof header);
            answer += reason_;
            answer.resize(8 + padded, '\0');
        }
        if (write(client, answer.data(), answer.size()) < 0) continue;
    }
    for (int fd : held) close(fd);
}

}  // namespace testing_support
