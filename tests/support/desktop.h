#pragma once

// A private X server with a real window manager on it, started as a desktop session starts
// it: with a home folder of its own, where managers keep their settings, and what the manager
// needs beside it (xfwm4 a session bus, i3 a configuration instead of its first-run wizard).

#include <memory>
#include <string>
#include <vector>

#include "tests/support/pty_process.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/x11_client.h"
#include "tests/support/xvfb.h"

namespace testing_support {

class Desktop {
  public:
    // resizable: on a screen whose size RandR changes (see Xvfb).
    Desktop(const std::string& manager, int width, int height, bool resizable = false);
    // Ends the manager with every process of the session it leads: xfwm4's session bus and
    // the buses that one starts outlive the manager otherwise.
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Whether the server runs and the manager has taken the screen over.
    bool ready() const { return ready_; }
    const std::string& display() const { return server_.display(); }
    // DISPLAY and HOME, for the programs started on it.
    const std::vector<std::string>& env() const { return env_; }
    X11Client& client() { return *client_; }
    PtyProcess& manager() { return *manager_; }
    // Whether the manager still runs: it has not crashed.
    bool manager_running() const;
    // Sends the signal to the manager's own process (not to the bus beside xfwm4).
    void signal_manager(int signal);
    // Starts another manager that takes the screen over from the one running (--replace), or
    // where none runs, takes it.
    void replace_manager(const std::string& manager);

  private:
    std::string manager_name_;
    Xvfb server_;
    TemporaryFolder home_;
    std::vector<std::string> env_;
    std::unique_ptr<PtyProcess> manager_;
    std::vector<std::unique_ptr<PtyProcess>> replacements_;
    std::unique_ptr<X11Client> client_;
    bool ready_ = false;
};

}  // namespace testing_support
