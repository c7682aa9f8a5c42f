#pragma once

// A headless weston for one test: its own runtime folder and socket, its screen read back
// through weston-screenshooter (which weston allows with --debug).

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "graph/palette.h"
#include "tests/support/patience.h"
#include "tests/support/png_read.h"
#include "tests/support/temporary_folder.h"

namespace testing_support {

class Weston {
  public:
    // An output of width x height at the scale (in the desktop's units: its pixels are scale
    // times as many each way), without a panel: a maximized window fills it. extra: more arguments
    // for weston, such as "--shell=fullscreen-shell.so".
    explicit Weston(int width = 1366, int height = 768, int scale = 1,
                    const std::vector<std::string>& extra = {});
    ~Weston();
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    // Whether it runs and takes clients.
    bool running() const { return pid_ > 0 && ready_; }
    // The environment entries a client needs to reach it (and no X display, no GDK_SCALE).
    std::vector<std::string> client_env() const;
    const std::string& runtime_dir() const { return runtime_dir_.path(); }
    pid_t pid() const { return pid_; }
    // The X display of weston's Xwayland (started with "--xwayland" among the extra
    // arguments), as ":N"; "" where weston has none.
    std::string x_display() const;

    // What the output shows now, or nothing where weston gave no screenshot.
    std::optional<Picture> screenshot() const;
    // Waits until the area from (x, y) shows the pixels.
    bool shows(const std::vector<traktory::Rgb>& expected, int x, int y, int width, int height,
               Where where = {}) const;

    // Ends weston at once, as a compositor that crashed.
    void kill_compositor();
    // Stops it, as a wedged compositor, and lets it go on.
    void stop();
    void resume();

  private:
    pid_t pid_ = -1;
    bool ready_ = false;
    TemporaryFolder runtime_dir_;
};

}  // namespace testing_support
