#pragma once

// A terminal of 80 x 24 in a tmux server of its own: for programs whose console speaks to
// a terminal with more escape sequences than a test should parse.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// The text quoted for a POSIX shell.
std::string quoted(const std::string& s);

class Tmux {
  public:
    explicit Tmux(const std::string& command);
    ~Tmux();
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    // Types the text as it stands.
    void type(const std::string& text);
    // Presses a key by its tmux name, such as "Enter" or "Up".
    void press(const std::string& key);
    // The 24 rows as the terminal shows them, without trailing spaces.
    std::vector<std::string> rows();
    template <typename Predicate>
    bool wait_for(Predicate done, int timeout_ms);

  private:
    std::string tmux() const;
    std::string socket_;
};

template <typename Predicate>
bool Tmux::wait_for(Predicate done, int timeout_ms) {
    for (int waited = 0; !done(rows()); waited += 50) {
        if (waited > timeout_ms) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace testing_support
