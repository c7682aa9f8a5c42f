#pragma once

// A headless sway for one test, with its own runtime folder: as an unprivileged user where
// the test runs as root (sway will not run as root), its screen read back through grim, keys
// typed into the focused window through wtype, and the window manager's requests through
// swaymsg.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/png_read.h"
#include "tests/support/temporary_folder.h"

namespace testing_support {

class Sway {
  public:
    Sway(int width = 1366, int height = 768);
    ~Sway();
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    bool running() const { return pid_ > 0 && !socket_.empty(); }
    // The environment entries a client needs to reach it (and no X display).
    std::vector<std::string> client_env() const;

    std::optional<Picture> screenshot() const;
    // Types the text into the window that has the keyboard, as a keyboard does.
    bool type(const std::string& arguments) const;
    // A command of sway's, such as "[app_id=traktory] kill"; whether sway took it.
    bool command(const std::string& command) const;
    // Sway's tree of outputs and windows, as JSON.
    std::string tree() const;

  private:
    std::string with_env(const std::string& command) const;

    pid_t pid_ = -1;
    TemporaryFolder runtime_dir_;
    std::string socket_, ipc_;
};

}  // namespace testing_support
