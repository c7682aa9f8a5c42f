#pragma once

// A terminal of 80 x 24 in a tmux server of its own: for programs whose console speaks to
// a terminal with more escape sequences than a test should parse.

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/patience.h"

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
    // Waits until the predicate holds for the rows, or patience runs out.
    template <typename Predicate>
    bool wait_for(Predicate done, std::string_view what = "the terminal's rows", Where where = {});

  private:
    std::string tmux() const;
    std::string socket_;
};

template <typename Predicate>
bool Tmux::wait_for(Predicate done, std::string_view what, Where where) {
    std::vector<std::string> shown;
    return wait_patiently([&] { return done(shown = rows()); },
                          [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }, what,
                          [&] {
                              std::string text = "the terminal shows:\n";
                              for (const auto& row : shown) text += row + "\n";
                              return text;
                          },
                          where);
}

}  // namespace testing_support
