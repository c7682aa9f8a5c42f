#pragma once

// A program run in a pseudo-terminal of its own, as a user runs it in a terminal window.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/patience.h"
#include "tests/support/screen.h"

namespace testing_support {

struct ExitStatus {
    bool exited = false;  // ended by exit with code
    int code = -1;
    bool signaled = false;  // ended by signal
    int signal = 0;
    bool core_dumped = false;  // and the system wrote a core file
    bool timed_out = false;
};

// Whether the process is stopped (by SIGSTOP, or by job control).
bool process_stopped(pid_t pid);

class PtyProcess {
  public:
    // Starts argv with the extra environment entries ("NAME=value"; "NAME=" removes one).
    // With job control the program runs as the foreground job of a small session leader,
    // as under a shell, so that the terminal's stop key and SIGTSTP stop it.
    PtyProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
               bool job_control = false, int rows = 24, int cols = 80);
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    // The program's process.
    pid_t pid() const { return pid_; }
    void send(const std::string& bytes);
    // The terminal goes away, as when its window is closed.
    void hang_up();
    // Whether the program is stopped, as a job control shell sees it before it sends SIGCONT.
    bool stopped() const;
    // Reads output into the screen until the predicate holds or patience runs out.
    template <typename Predicate>
    bool wait_for(Predicate done, std::string_view what = "the condition", Where where = {});
    // The same for what the terminal shows, which only the program changes: the wait ends
    // as well once the program has written all it will before it reads again (see at_rest()),
    // with the terminal showing something else. What: the text expected, and where it is kept.
    template <typename Predicate>
    bool wait_for_screen(Predicate done, std::string_view what, Where where = {});
    bool wait_for_text(const std::string& text, Where where = {});
    // Reads what the program has written so far.
    void drain();
    // Waits for the process to end, reading its output meanwhile, as long as patience lasts.
    ExitStatus wait_exit(Where where = {});
    // The same for at most this long, where a test's point is that it has not ended by then.
    ExitStatus wait_exit(std::chrono::milliseconds at_most);
    // Waits for the process to end as wait_exit does, reading none of its output: a terminal
    // that has stopped reading.
    ExitStatus wait_exit_unread(Where where = {});
    // What the terminal shows, for a wait that ran out.
    std::string shown() const;
    // The terminal's settings as the program's side sees them, now and before it started.
    termios mode() const;
    const termios& initial_mode() const { return initial_mode_; }

    Screen& screen() { return screen_; }
    const std::string& output() const { return output_; }

  private:
    // The program seen at rest: its main thread asleep in a wait for the terminal's input
    // with no deadline (the console's wait for a key or a line), that input holding nothing
    // unread, and no output.
    struct Rest {
        std::chrono::steady_clock::time_point since;
        long sleeps;  // the main thread's, which a wake-up in between would have raised
    };
    // Whether the program has been at rest, the same rest, for a moment: long enough for the
    // terminal to pass on bytes sent before the wait, which it holds where the program's
    // side does not count them yet. A wait that polls calls it between its reads.
    bool at_rest(std::optional<Rest>& rest) const;
    static void saw_rest(Where where, std::string_view what, const std::string& seen);
    bool pump(int timeout_ms);
    // Waits until the deadline at the latest, reading the output meanwhile or not; whether
    // the process ended.
    bool reap_by(std::chrono::steady_clock::time_point deadline, bool reading = true);

    pid_t pid_ = -1;
    pid_t leader_ = -1;  // the process to wait for: the program, or its session leader
    int master_ = -1;
    int slave_ = -1;  // kept open so the terminal outlives the program
    termios initial_mode_{};
    Screen screen_;
    std::string output_;
    bool reaped_ = false;
    ExitStatus status_;
};

template <typename Predicate>
bool PtyProcess::wait_for(Predicate done, std::string_view what, Where where) {
    return wait_patiently(
        done, [&] { pump(10); }, what, [&] { return shown(); }, where);
}

template <typename Predicate>
bool PtyProcess::wait_for_screen(Predicate done, std::string_view what, Where where) {
    const auto ends = std::chrono::steady_clock::now() + patience();
    std::optional<Rest> rest;
    while (!done()) {
        if (at_rest(rest)) {
            saw_rest(where, what, shown());
            return false;
        }
        if (std::chrono::steady_clock::now() >= ends) {
            gave_up(where, what, shown());
            return false;
        }
        if (pump(10)) rest.reset();
    }
    return true;
}

bool same_mode(const termios& a, const termios& b);

// How many menus the terminal has shown.
std::size_t menus_shown(const PtyProcess& t);
// Types menu keys and waits until each has brought the menu back.
bool press_menu_keys(PtyProcess& t, const std::string& keys, Where where = {});

}  // namespace testing_support
