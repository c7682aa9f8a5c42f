#pragma once

// The X11 path on a Wayland desktop: weston's headless compositor with its Xwayland, whose
// window manager places X windows as weston's shell places its own (maximized under a title
// bar, in the room its panel leaves), and the screen as the compositor composes it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/pty_process.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/x11_client.h"
#include "tools/png.h"

namespace testing_support {

class XwaylandDesktop {
  public:
    XwaylandDesktop(int width, int height);
    // Ends the compositor with its Xwayland.
    ~XwaylandDesktop();
    XwaylandDesktop(const XwaylandDesktop&) = delete;
    XwaylandDesktop& operator=(const XwaylandDesktop&) = delete;

    // Whether Xwayland runs and the compositor's window manager has taken it over.
    bool ready() const { return ready_; }
    // DISPLAY, HOME and the compositor's runtime folder and socket, for programs started on it.
    const std::vector<std::string>& env() const { return env_; }
    X11Client& client() { return *client_; }
    // The screen as weston-screenshooter takes it; none where it could not.
    std::optional<tools::Picture> screenshot();
    // What the compositor logged, for a test that failed.
    std::string log() const;

  private:
    TemporaryFolder home_;  // also the compositor's runtime folder, which is the user's alone
    std::unique_ptr<PtyProcess> compositor_;
    std::vector<std::string> env_;
    std::unique_ptr<X11Client> client_;
    bool ready_ = false;
};

}  // namespace testing_support
