#pragma once

// A go-between on a display of its own that passes the bytes between its clients and an X
// server, each chunk held a while on its way in each direction, as a slow link holds them
// (a satellite, a congested VPN). Descriptors sent along do not pass, as through any relay
// that is not the server's own socket.

#include <chrono>
#include <string>
#include <thread>

namespace testing_support {

class X11Relay {
  public:
    // server: the display (":N") of a server on this machine.
    X11Relay(const std::string& server, std::chrono::milliseconds delay);
    ~X11Relay();
    X11Relay(const X11Relay&) = delete;
    X11Relay& operator=(const X11Relay&) = delete;

    const std::string& display() const { return display_; }  // ":N"

  private:
    void relay();

    std::string server_path_;
    std::chrono::milliseconds delay_;
    std::string display_, path_;
    int listening_ = -1;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace testing_support
