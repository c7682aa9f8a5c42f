#pragma once

// The program started from an 80 x 24 xterm on a desktop, for the tests of the terminal that
// stands aside for the run and goes back at its end: the desktop, the terminal and the window,
// and where they stand.

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "graph/palette.h"
#include "graph/surface.h"
#include "tests/support/desktop.h"
#include "tests/support/x11_relay.h"

namespace testing_support {

// The xterm, found by its title, and where it stands once it has the keyboard.
struct Terminal {
    std::unique_ptr<PtyProcess> process;
    Window id = 0;
};

// Starts xterm with the arguments (a shell's words) and finds its window by its title.
Terminal start_terminal(Desktop& desktop, const std::string& arguments, const std::string& title);
bool stands_at(X11Client& client, Window id, const X11Client::Place& where);
std::string where(X11Client& client, Window id);

// The window's picture as far as the result's rows, with only those rows taken from a
// screenshot: what text_in_window reads.
std::vector<traktory::Rgb> result_rows(X11Client& client, const X11Client::Place& window,
                                       const traktory::Rect& screen);

// Where and how the program is started.
struct Arrangement {
    const char* manager = "";
    int width = 0, height = 0;
    bool by_launcher = false;  // xterm -e traktory, as the desktop entry starts it; else typed
    bool slow_link = false;    // the program's connection through a relay, kSlowLink each way
    bool resizable = false;    // on a screen whose size RandR changes
};

constexpr std::chrono::milliseconds kSlowLink{150};

void PrintTo(const Arrangement& a, std::ostream* out);

// The desktop with the program started from its terminal, shown and settled.
class OnADesktop {
  public:
    // Starts the program from an 80 x 24 xterm on the desktop, after a first xterm has shown
    // where the manager puts a new one; waits until the track shows as drawn.
    void start(const Arrangement& a);

    X11Client& client() { return desktop_->client(); }
    PtyProcess& xterm() { return *terminal_.process; }
    bool type(const std::string& keys) {
        return xdotool(desktop_->display(), "type --delay 50 " + keys);
    }
    // Whether the terminal comes to stand where it stood before the program started.
    bool terminal_goes_back() {
        return xterm().wait_for([&] { return stands_at(client(), terminal_.id, *stood_); });
    }
    std::string stood_and_stands() {
        return "it stood at " + std::to_string(stood_->x) + "," + std::to_string(stood_->y) +
               ", now at " + where(client(), terminal_.id);
    }

    std::unique_ptr<Desktop> desktop_;
    std::optional<X11Relay> relay_;
    traktory::Rect screen_;
    Terminal terminal_;
    Window window_ = 0;
    std::optional<X11Client::Place> stood_, shown_;
};

// A way out of the program once it runs, the terminal standing aside: each checks where the
// terminal then stands.
using WayOut = void (*)(OnADesktop&);

// Under openbox and xfwm4, which centre the terminal over the track, it stands aside.
void stands_aside(OnADesktop& d);

}  // namespace testing_support
