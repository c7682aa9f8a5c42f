/*
 * Stands in for an X server that misbehaves in a chosen way when a client connects. The
 * constructor takes a free display and starts a thread running serve(), which accepts clients one
 * after another and hangs up, stays silent or sends one prepared answer. The answers are built
 * byte by byte with put(). The destructor shuts the listening socket down, which is what ends the
 * thread.
 */
#include "tests/support/fake_x11_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "tests/support/display_socket.h"

namespace testing_support {
namespace {

// Appends the value's bytes in this machine's order. The type decides how many bytes go out, so
// callers name it or loop over a typed variable.
template <typename T>
void put(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A refusal in the client's byte order (taken as this machine's): status 0, the reason's
// length, protocol 11.0, the length of what follows in 4-byte units.
std::string refusal(const std::string& reason) {
    // Rounds the length up to a multiple of 4: a reason of 5 bytes takes 8, and the length field
    // below then says 2.
    const std::size_t padded = (reason.size() + 3) / 4 * 4;
    std::string answer;
    put<std::uint8_t>(answer, 0);
    put<std::uint8_t>(answer, static_cast<std::uint8_t>(reason.size()));
    put<std::uint16_t>(answer, 11);
    put<std::uint16_t>(answer, 0);
    put<std::uint16_t>(answer, static_cast<std::uint16_t>(padded / 4));
    answer += reason;
    // Fills the gap after the reason with zeros; the 8 is the size of the header before it.
    answer.resize(8 + padded, '\0');
    return answer;
}

// The setup of a server with one 640 x 480 TrueColor screen at depth 24.
std::string acceptance() {
    std::string body;
    put<std::uint32_t>(body, 1);                                             // release
    put<std::uint32_t>(body, 0x00200000);                                    // resource id base
    put<std::uint32_t>(body, 0x001fffff);                                    // resource id mask
    put<std::uint32_t>(body, 0);                                             // motion buffer size
    // Has to equal the length of "fake" below, which at 4 bytes needs no padding.
    put<std::uint16_t>(body, 4);                                             // vendor's length
    put<std::uint16_t>(body, 0xffff);                                        // largest request
    for (std::uint8_t byte : {1, 1, 0, 0, 32, 32, 8, 255}) put(body, byte);  // screens .. keycodes
    put<std::uint32_t>(body, 0);
    body += "fake";
    for (std::uint8_t byte : {24, 32, 32, 0, 0, 0, 0, 0}) put(body, byte);  // the pixmap format
    put<std::uint32_t>(body, 0x100);                                        // root
    put<std::uint32_t>(body, 0x20);                                         // colormap
    put<std::uint32_t>(body, 0xffffff);                                     // white
    put<std::uint32_t>(body, 0);                                            // black
    put<std::uint32_t>(body, 0);                                            // input masks
    for (std::uint16_t size : {640, 480, 169, 127, 1, 1}) put(body, size);
    // The same id as the visual listed below, or the client would not find its root visual.
    put<std::uint32_t>(body, 0x21);                           // root visual
    for (std::uint8_t byte : {0, 0, 24, 1}) put(body, byte);  // backing, save-unders, depth, depths
    for (std::uint8_t byte : {24, 0}) put(body, byte);
    put<std::uint16_t>(body, 1);  // visuals
    put<std::uint32_t>(body, 0);
    put<std::uint32_t>(body, 0x21);
    for (std::uint8_t byte : {4, 8}) put(body, byte);  // TrueColor, bits per component
    put<std::uint16_t>(body, 256);
    for (std::uint32_t mask : {0xff0000u, 0x00ff00u, 0x0000ffu, 0u}) put(body, mask);
    std::string answer;
    for (std::uint8_t byte : {1, 0}) put(answer, byte);
    for (std::uint16_t field : {11, 0}) put(answer, field);
    // The body's length in 4-byte units: its 116 bytes give 29. A field added above has to keep
    // the size a multiple of 4.
    put<std::uint16_t>(answer, static_cast<std::uint16_t>(body.size() / 4));
    return answer + body;
}

}  // namespace

FakeX11Server::FakeX11Server(Behaviour behaviour, std::string reason)
    : behaviour_(behaviour), reason_(std::move(reason)) {
    DisplaySocket found = listen_on_free_display(300);
    listening_ = found.listening;
    path_ = std::move(found.path);
    display_ = std::move(found.display);
    // Started last, as serve() reads the members set before it. Without a free display there is no
    // thread, and the destructor has nothing to undo.
    if (listening_ >= 0) thread_ = std::thread([this] { serve(); });
}

FakeX11Server::~FakeX11Server() {
    if (listening_ < 0) return;
    // Wakes the thread from accept(), which then fails and ends the loop. The descriptor is closed
    // only after the join, so its number cannot be reused while the thread still works with it.
    shutdown(listening_, SHUT_RDWR);
    thread_.join();
    close(listening_);
    // The file of a Unix socket outlives its descriptor and would make this display look taken.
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
        // Kept open until the server ends, so that the client waits for more instead of seeing the
        // connection close.
        held.push_back(client);
        if (behaviour_ == Behaviour::silent) continue;
        char setup[12];
        pollfd p{client, POLLIN, 0};
        // Waits up to 5 seconds for the client's setup request, whose fixed part is 12 bytes. A
        // client that sends nothing gets no answer but stays connected.
        if (poll(&p, 1, 5000) <= 0 || read(client, setup, sizeof setup) <= 0) continue;
        // After an acceptance nothing more is read or answered, so the client gets through the
        // setup and then waits at its first request that needs a reply.
        const std::string answer = behaviour_ == Behaviour::not_x11
                                       ? "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"
                                   : behaviour_ == Behaviour::stops ? acceptance()
                                                                    : refusal(reason_);
        if (write(client, answer.data(), answer.size()) < 0) continue;
    }
    for (int fd : held) close(fd);
}

}  // namespace testing_support
