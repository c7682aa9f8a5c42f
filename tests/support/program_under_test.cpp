// GoogleTest before Xlib, whose None and Bool macros break its templates.
#include <gtest/gtest.h>

#include "tests/support/program_under_test.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "graph/internal/window_backend.h"
#include "scene/landscape.h"
#include "tests/support/patience.h"

namespace testing_support {

// Compares the menu's rows exactly and needs one row more than the menu has, which must be empty:
// text left below the menu makes this false.
bool menu_at_top(const std::vector<std::string>& rows) {
    if (std::ssize(rows) <= kMenuRows) return false;
    for (int r = 0; r < kMenuRows; ++r)
        if (rows[r] != kMenu[r]) return false;
    return rows[kMenuRows].empty();
}

std::string expected_menu() {
    std::string text = std::string("the menu as ") + kMenuFile + " has it, the cursor below it:\n";
    for (const char* line : kMenu) text.append(line).append("\n");
    return text;
}

Program::Program(int width, int height, bool job_control)
    : Program(ProgramSetup{.width = width, .height = height, .job_control = job_control}) {}

// Brings things up in the order they depend on each other: server, the test's client, window
// manager, the caller's preparation, then the program. A step that fails ends the constructor
// early and leaves process_ null, which started() reports as false.
Program::Program(const ProgramSetup& setup)
    : ready_(setup.ready),
      server_(setup.width, setup.height, {}, setup.depth, setup.server_launcher) {
    if (!server_.running()) return;
    client_ = std::make_unique<X11Client>(server_.display());
    const std::string display = "DISPLAY=" + server_.display();
    if (!setup.window_manager.empty()) {
        manager_ = std::make_unique<PtyProcess>(
            std::vector<std::string>{"/bin/sh", "-c", "exec " + setup.window_manager},
            std::vector<std::string>{display});
        // The manager has to be in charge before the program opens its window, so that the window
        // is managed from the start.
        if (!client_->wait_for_window_manager()) return;
    }
    if (setup.before_start) setup.before_start(*client_);
    std::vector<std::string> argv = setup.launcher;
    argv.push_back(setup.binary);
    argv.insert(argv.end(), setup.args.begin(), setup.args.end());
    // The setup's shell text runs before the program in the same shell, so limits or redirections
    // it sets carry over. exec then replaces the shell, and the process id belongs to what was
    // launched. Words are put in single quotes and must hold none themselves.
    if (!setup.shell.empty()) {
        std::string line = setup.shell + " exec";
        for (const auto& word : argv) line += " '" + word + "'";
        argv = {"/bin/sh", "-c", line};
    }
    std::vector<std::string> env{display};
    env.insert(env.end(), setup.env.begin(), setup.env.end());
    // Runs once the server is up and before the program starts, as the variables it returns go
    // into the program's environment.
    if (setup.beside_server) {
        const auto more = setup.beside_server(server_);
        env.insert(env.end(), more.begin(), more.end());
    }
    process_ = std::make_unique<PtyProcess>(argv, env, setup.job_control);
}

// Fills in window_, which the pixel, race and closing methods use unchecked, so this must have
// returned true before they are called. The size kept is the one found here.
bool Program::started() {
    if (!process_ || !process_->wait_for_text(ready_)) return false;
    window_ = client_->find_window(traktory::kWindowTitle);
    return window_.has_value();
}

std::vector<traktory::Rgb> Program::pixels() {
    return client_->pixels(window_->id, window_->width, window_->height);
}

bool Program::shows(const std::vector<traktory::Rgb>& expected, Where where) {
    return client_->wait_for_pixels(window_->id, window_->width, window_->height, expected, where);
}

bool Program::shows_in_palette(const std::vector<traktory::Rgb>& expected, Where where) {
    std::vector<traktory::Rgb> shown;
    // Each check keeps the picture it took, so that a wait that runs out describes the differences
    // in the last one compared.
    return wait_patiently([&] { return (shown = in_palette(pixels())) == expected; },
                          [&] {
                              // The terminal is drained between checks, since a program whose
                              // output nobody reads can block on a full terminal.
                              process_->drain();
                              std::this_thread::sleep_for(std::chrono::milliseconds(10));
                          },
                          "the window's pixels in the palette",
                          [&] { return difference(shown, expected, window_->width); }, where);
}

bool shows_wrong_choice(PtyProcess& terminal, Where where) {
    return terminal.wait_for_screen(
        [&] { return terminal.screen().row(kMenuRows) == kWrongChoice; },
        std::string("\"") + kWrongChoice + "\" below the menu" + where_kept(kWrongChoice), where);
}

// The cursor must stand on the row below the menu too: matching text alone does not show that the
// program waits there for a key.
bool Program::menu_shown() {
    return menu_at_top(process_->screen().rows()) && process_->screen().cursor_row() == kMenuRows;
}

bool Program::wait_for_menu(Where where) {
    process_->drain();
    return process_->wait_for_screen([&] { return menu_shown(); }, expected_menu(), where);
}

bool Program::start_race(Where where) {
    process_->send("3");
    // The race's first step raises the sun: the lowest row it covered shows the sky.
    const auto x = static_cast<std::size_t>(kSunX),
               y = static_cast<std::size_t>(kSunY + kSunRadius - 1);
    std::vector<traktory::Rgb> shown;
    return wait_patiently(
        [&] {
            shown = client_->pixels(window_->id, window_->width, window_->height);
            return shown.at(y * static_cast<std::size_t>(window_->width) + x) ==
                   traktory::kDefaultPalette[kBlue];
        },
        [&] {
            process_->drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        },
        "the race to start", [&] { return process_->shown(); }, where);
}

// Counts the menu's last line in all the output so far and waits for one more for each key. If it
// was there once, three keys need a count of 4. The output is used and not the screen, where a
// newer menu can replace an older one.
bool Program::press(const std::string& keys, Where where) {
    auto& t = *process_;
    const std::string last_line = kLastMenuLine;
    auto menus = [&] {
        std::size_t n = 0;
        for (auto at = t.output().find(last_line); at != std::string::npos;
             at = t.output().find(last_line, at + 1))
            ++n;
        return n;
    };
    // Counted before sending, or a quick answer would be taken for an earlier menu.
    const std::size_t before = menus();
    t.send(keys);
    return t.wait_for_screen([&] { return menus() >= before + keys.size(); },
                             "the menu after each of \"" + keys + "\", each ended by \"" +
                                 last_line + "\"" + where_kept(last_line),
                             where);
}

void Program::kill_server() {
    // The client lets go first, because Xlib by default ends the whole process when its connection
    // is lost.
    client_->abandon();
    server_.kill_server();
}

void Program::stop_server() {
    // A stopped server keeps its connections open but answers nothing, unlike a killed one. The
    // flag has the destructor wake it if the test does not.
    kill(server_.pid(), SIGSTOP);
    server_stopped_ = true;
}

void Program::continue_server() {
    kill(server_.pid(), SIGCONT);
    server_stopped_ = false;
}

Program::~Program() {
    // Runs before the members are destroyed, so that the client and the server's own shutdown do
    // not meet a stopped process.
    if (server_stopped_) continue_server();
}

namespace {

// A count from a thread's status in /proc ("voluntary_ctxt_switches" and the like).
long status_count(const std::filesystem::path& task, const std::string& field) {
    std::ifstream status(task / "status");
    // The colon keeps a field from matching a longer name that begins the same way, and stol skips
    // the blanks before the number. A thread that has ended has no file and counts as 0.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
    return 0;
}

// The threads of a process but its main one.
std::vector<std::filesystem::path> other_threads(pid_t pid) {
    std::vector<std::filesystem::path> threads;
    // On Linux the main thread's id equals the process id, so that entry is left out. The process
    // must still be in /proc, as the iterator throws when it cannot open the folder.
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        if (task.path().filename() != std::to_string(pid)) threads.push_back(task.path());
    return threads;
}

}  // namespace

// A voluntary switch is counted when a thread gives up the processor to wait. The sum runs since
// the threads began, so a test compares two readings.
long Program::window_thread_wakeups() const {
    long wakeups = 0;
    for (const auto& task : other_threads(process_->pid()))
        wakeups += status_count(task, "voluntary_ctxt_switches");
    return wakeups;
}

// An involuntary switch means the thread was taken off the processor while it still had work, so a
// count that climbs points to a busy main thread.
long Program::main_thread_preemptions() const {
    const std::string pid = std::to_string(process_->pid());
    return status_count("/proc/" + pid + "/task/" + pid, "nonvoluntary_ctxt_switches");
}

bool Program::window_thread_asleep(Where where) const {
    auto asleep_in_poll = [&] {
        const auto threads = other_threads(process_->pid());
        // The check for an empty list matters: all_of holds for no threads at all, which would
        // pass before the window's thread exists.
        return !threads.empty() && std::ranges::all_of(threads, [](const auto& task) {
            std::string waiting_in;
            std::getline(std::ifstream(task / "wchan"), waiting_in);
            // wchan names the kernel function a thread sleeps in; a running thread names none with
            // "poll" in it and counts as awake.
            return waiting_in.find("poll") != std::string::npos;
        });
    };
    return wait_patiently(
        asleep_in_poll, every(std::chrono::milliseconds(10)), "the window thread to sleep in poll",
        [] { return std::string("it was still busy"); }, where);
}

// Return is sent only once the message and the echoed key are both on the screen, as it brings the
// menu back and may clear them away.
bool Program::answers_wrong_key(const std::string& key, const std::string& echo) {
    auto& t = *process_;
    t.send(key);
    if (!shows_wrong_choice(t)) return false;
    if (!t.wait_for_screen([&] { return t.screen().row(kMenuRows + 1) == echo; },
                           "\"" + echo + "\" echoed below \"" + kWrongChoice + "\""))
        return false;
    t.send("\r");
    return wait_for_menu();
}

// Asks for the close and leaves the closing to the program. True means that the window is gone,
// not that the process has ended.
bool Program::close_window(Where where) {
    client_->request_close(window_->id);
    return wait_patiently([&] { return !client_->window_exists(window_->id); },
                          every(std::chrono::milliseconds(10)), "the window to close",
                          [] { return std::string("it was still there"); }, where);
}

// exited is checked apart from the code, so a death by signal fails, and the terminal's mode must
// be back as it was before the program ran.
void quits_with_zero(PtyProcess& t, const std::string& key) {
    t.send(key);
    const auto status = t.wait_exit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(same_mode(t.mode(), t.initial_mode()));
}

void quits_with_zero(Program& program, const std::string& key) {
    quits_with_zero(program.terminal(), key);
    // Xlib's default handlers print these words for a protocol error and for a lost connection,
    // which the exit code alone need not show.
    EXPECT_EQ(program.terminal().output().find("X Error"), std::string::npos);
    EXPECT_EQ(program.terminal().output().find("XIO"), std::string::npos);
}

}  // namespace testing_support
