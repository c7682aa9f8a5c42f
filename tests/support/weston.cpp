/*
 * Starts a headless weston, waits until it gives a screenshot, and lets a test compare its screen
 * or stop, resume and kill it. Each picture comes from weston-screenshooter, run as a client on
 * the same socket. Signals go to the negated pid_, the group made by spawn(), so that the clients
 * weston starts get them too. pid_ is above 0 only while there is a process to signal; otherwise
 * running() is false and screenshot() gives nothing.
 */
#include "tests/support/weston.h"

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/spawn.h"
#include "tests/support/window_picture.h"

namespace testing_support {
namespace {

// One fixed name is enough, as each weston has its socket in a runtime folder of its own.
constexpr char kSocket[] = "traktory-test";

}  // namespace

Weston::Weston(int width, int height, int scale, const std::vector<std::string>& extra)
    : runtime_dir_("weston") {
    if (runtime_dir_.path().empty()) return;
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before weston reads it. An idle time of 0 keeps the screen from being blanked.
    std::ofstream(runtime_dir_.file("weston.ini")) << "[core]\nidle-time=0\n"
                                                      "[shell]\npanel-position=none\n";
    Launch launch{.args = {"weston", "--backend=headless-backend.so", "--use-pixman",
                           "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                           "--scale=" + std::to_string(scale), "--socket=" + std::string(kSocket),
                           "--config=" + runtime_dir_.file("weston.ini"), "--debug"},
                  .log = runtime_dir_.file("weston.log"),
                  .env = {"XDG_RUNTIME_DIR=" + runtime_dir_.path(), "WAYLAND_DISPLAY=", "DISPLAY="},
                  // With the shell's clients it starts, to kill and stop at once.
                  .own_group = true};
    launch.args.insert(launch.args.end(), extra.begin(), extra.end());
    pid_ = spawn(launch).pid;
    // Ready once it takes a client and shows its output.
    ready_ = wait_patiently([&] { return screenshot().has_value(); },
                            every(std::chrono::milliseconds(20)), "weston to take clients",
                            [&] { return runtime_dir_.file("weston.log"); }, Where{});
}

Weston::~Weston() {
    if (pid_ > 0) kill_group(pid_);
}

std::vector<std::string> Weston::client_env() const {
    return {"XDG_RUNTIME_DIR=" + runtime_dir_.path(), std::string("WAYLAND_DISPLAY=") + kSocket,
            "DISPLAY=", "WINDOWID=", "GDK_SCALE="};
}

std::string Weston::x_display() const {
    std::ifstream log(runtime_dir_.file("weston.log"));
    const std::string said = "xserver listening on display ";
    // The display is the rest of the first line that holds the phrase, so the log must be read
    // after Xwayland has started.
    for (std::string line; std::getline(log, line);)
        if (const auto at = line.find(said); at != std::string::npos)
            return line.substr(at + said.size());
    return "";
}

std::optional<Picture> Weston::screenshot() const {
    if (pid_ <= 0) return std::nullopt;
    const std::string folder = runtime_dir_.file("shot");
    // Emptied each time, so that an earlier picture cannot be taken for the new one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    // The screenshooter writes into its working directory, hence the cd.
    const std::string command = "cd " + folder + " && env XDG_RUNTIME_DIR=" + runtime_dir_.path() +
                                " WAYLAND_DISPLAY=" + kSocket +
                                " weston-screenshooter >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::error_code ignored;
    // The file's name is the screenshooter's choice, so the first entry that reads as a PNG is
    // taken.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (auto picture = read_png(entry.path())) return picture;
    return std::nullopt;
}

bool Weston::shows(const std::vector<traktory::Rgb>& expected, int x, int y, int width, int height,
                   Where where) const {
    // Kept outside the predicate so that the failure message can describe the last picture. If no
    // screenshot came it is empty, and the message tells of 0 pixels.
    std::vector<traktory::Rgb> seen;
    return wait_patiently(
        [&] {
            const auto shot = screenshot();
            if (!shot) return false;
            seen = shot->area(x, y, width, height);
            return seen == expected;
        },
        every(std::chrono::milliseconds(50)), "weston to show the picture",
        [&] { return difference(seen, expected, width); }, where);
}

void Weston::kill_compositor() {
    if (pid_ <= 0) return;
    kill_group(pid_);
    // Cleared so that the destructor does not signal a number the system may have given to another
    // process.
    pid_ = -1;
}

void Weston::stop() {
    // A stopped process still ends on SIGKILL, so the destructor works without resume().
    if (pid_ > 0) kill(-pid_, SIGSTOP);
}

void Weston::resume() {
    if (pid_ > 0) kill(-pid_, SIGCONT);
}

}  // namespace testing_support
