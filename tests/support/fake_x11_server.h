#pragma once

// A listening socket where an X server would be, that takes connections and answers them
// the way a broken or unwilling server does.

#include <string>
#include <thread>

namespace testing_support {

class FakeX11Server {
  public:
    enum class Behaviour {
        silent,    // takes the connection and never answers, as a dead ssh forward
        refuses,   // refuses every client with the reason
        not_x11,   // answers with something else entirely
        hangs_up,  // closes each connection at once
        stops      // lets each client in, then never answers a request, as a wedged server
    };

    explicit FakeX11Server(Behaviour behaviour, std::string reason = "");
    ~FakeX11Server();
    FakeX11Server(const FakeX11Server&) = delete;
    FakeX11Server& operator=(const FakeX11Server&) = delete;

    const std::string& display() const { return display_; }  // ":N"

  private:
    void serve();

    Behaviour behaviour_;
    std::string reason_;
    std::string display_, path_;
    int listening_ = -1;
    std::thread thread_;
};

}  // namespace testing_support
