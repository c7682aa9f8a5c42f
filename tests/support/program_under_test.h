#pragma once

// The program started in a pseudo-terminal with its window on a private X server, and
// what a test reads back from the two.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/offscreen_render.h"
#include "tests/support/pty_process.h"
#include "tests/support/shown_texts.h"
#include "tests/support/window_picture.h"
#include "tests/support/x11_client.h"
#include "tests/support/xvfb.h"

namespace testing_support {

// Whether the rows begin with the menu and an empty row below it.
bool menu_at_top(const std::vector<std::string>& rows);
// The menu as a wait for it expects it, and where it is kept, for the wait's report.
std::string expected_menu();
// Waits until the row below the menu shows the wrong choice.
bool shows_wrong_choice(PtyProcess& terminal, Where where = {});

// How a test starts the program: its screen, its command line, what runs beside it.
struct ProgramSetup {
    // The graph driver stands in for the program where the drawing library alone is tested.
    std::string binary = TRAKTORY_BINARY;
    // What it writes once its window is open: the menu's last line.
    std::string ready = kLastMenuLine;
    int width = 1366, height = 768;
    int depth = 24;
    std::vector<std::string> args;  // after the program's name
    std::vector<std::string> env;   // more environment entries, as PtyProcess takes them
    // Shell commands run first, in the process that then becomes the program (such as
    // "ulimit -v 400000 &&"); the parent stays the test, not an interactive shell.
    std::string shell;
    // A program that starts the program, with its arguments before the program's name
    // ({"setsid", "-w"}).
    std::vector<std::string> launcher;
    bool job_control = false;
    std::string window_manager;  // started first and waited for, when not empty
    // What the test does on the X server before the program starts.
    std::function<void(X11Client&)> before_start;
    // A program that starts the X server, as launcher does the program.
    std::vector<std::string> server_launcher;
    // What the test sets up beside the server before the program starts (a relay to it,
    // memory in its namespace): more environment entries for the program.
    std::function<std::vector<std::string>(const Xvfb&)> beside_server;
};

class Program {
  public:
    explicit Program(int width = 1366, int height = 768, bool job_control = false);
    explicit Program(const ProgramSetup& setup);
    // A server left stopped by a test that failed goes on, so that the connections to it
    // can be closed.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Waits for its first menu (or the driver's first report) and the window.
    bool started();

    PtyProcess& terminal() { return *process_; }
    X11Client& client() { return *client_; }
    // Ends the X server under the program.
    void kill_server();
    // Stops the X server, as a wedged one is, and lets it go on again; the test's own
    // connection must not be used while the server is stopped.
    void stop_server();
    void continue_server();
    // How many times the program's threads but the main one (the window thread) have slept
    // and been woken again.
    long window_thread_wakeups() const;
    // How many times the system took the CPU from the program's main thread.
    long main_thread_preemptions() const;
    // Waits until the window thread has gone to sleep in its wait for events, as it does
    // once its start-up and the events of the window's showing are done.
    bool window_thread_asleep(Where where = {}) const;
    const WindowInfo& window() const { return *window_; }
    const Xvfb& server() const { return server_; }
    std::vector<traktory::Rgb> pixels();
    // Waits until the window shows these pixels.
    bool shows(const std::vector<traktory::Rgb>& expected, Where where = {});
    // The same, with each pixel taken as the nearest colour of the palette.
    bool shows_in_palette(const std::vector<traktory::Rgb>& expected, Where where = {});
    // Whether the terminal shows the menu with the cursor below it, and waits for that.
    bool menu_shown();
    bool wait_for_menu(Where where = {});
    // Presses 3 and waits until the race is under way: the sun has risen.
    [[nodiscard]] bool start_race(Where where = {});
    // Types menu keys and waits until each has brought the menu back.
    bool press(const std::string& keys, Where where = {});
    // Types a key that is not a menu choice and checks the answer: the wrong choice, a
    // line read that starts with echo, ended with Enter, and the menu again.
    bool answers_wrong_key(const std::string& key, const std::string& echo = "");
    // Closes the window as a window manager does when the user asks, and waits until it is gone.
    bool close_window(Where where = {});

  private:
    std::string ready_;
    Xvfb server_;
    std::unique_ptr<PtyProcess> manager_;
    std::unique_ptr<PtyProcess> process_;
    std::unique_ptr<X11Client> client_;
    std::optional<WindowInfo> window_;
    bool server_stopped_ = false;
};

// The key (9 for the program) ends it with code 0 and the terminal as it was.
void quits_with_zero(PtyProcess& t, const std::string& key = "9");
// The same, and no error of the X library on the way.
void quits_with_zero(Program& program, const std::string& key = "9");

}  // namespace testing_support
