#include "tests/support/weston.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/window_picture.h"

namespace testing_support {
namespace {

constexpr char kSocket[] = "traktory-test";

}  // namespace

Weston::Weston(int width, int height, int scale, const std::vector<std::string>& extra) {
    char folder[] = "/tmp/traktory-weston-XXXXXX";
    if (!mkdtemp(folder)) return;
    runtime_dir_ = folder;
    std::ofstream(runtime_dir_ + "/weston.ini") << "[core]\nidle-time=0\n"
                                                   "[shell]\npanel-position=none\n";
    std::vector<std::string> args = {"weston",
                                     "--backend=headless-backend.so",
                                     "--use-pixman",
                                     "--width=" + std::to_string(width),
                                     "--height=" + std::to_string(height),
                                     "--scale=" + std::to_string(scale),
                                     "--socket=" + std::string(kSocket),
                                     "--config=" + runtime_dir_ + "/weston.ini",
                                     "--debug"};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = fork();
    if (pid_ == 0) {
        // A group of its own, with the shell's clients it starts, to kill and stop at once.
        setpgid(0, 0);
        const int log =
            open((runtime_dir_ + "/weston.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        setenv("XDG_RUNTIME_DIR", runtime_dir_.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("DISPLAY");
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    setpgid(pid_, pid_);
    // Ready once it takes a client and shows its output.
    ready_ = wait_patiently([&] { return screenshot().has_value(); },
                            every(std::chrono::milliseconds(20)), "weston to take clients",
                            [&] { return runtime_dir_ + "/weston.log"; }, Where{});
}

Weston::~Weston() {
    if (pid_ > 0) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (!runtime_dir_.empty()) std::filesystem::remove_all(runtime_dir_);
}

std::vector<std::string> Weston::client_env() const {
    return {"XDG_RUNTIME_DIR=" + runtime_dir_, std::string("WAYLAND_DISPLAY=") + kSocket,
            "DISPLAY=", "WINDOWID=", "GDK_SCALE="};
}

std::optional<Picture> Weston::screenshot() const {
    if (pid_ <= 0) return std::nullopt;
    const std::string folder = runtime_dir_ + "/shot";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const std::string command = "cd " + folder + " && env XDG_RUNTIME_DIR=" + runtime_dir_ +
                                " WAYLAND_DISPLAY=" + kSocket +
                                " weston-screenshooter >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (auto picture = read_png(entry.path())) return picture;
    return std::nullopt;
}

bool Weston::shows(const std::vector<traktory::Rgb>& expected, int x, int y, int width, int height,
                   Where where) const {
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
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void Weston::stop() {
    if (pid_ > 0) kill(-pid_, SIGSTOP);
}

void Weston::resume() {
    if (pid_ > 0) kill(-pid_, SIGCONT);
}

}  // namespace testing_support
