#include "tests/support/sway.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/patience.h"

namespace testing_support {
namespace {

// What a command writes on standard output, and whether it ended with 0.
std::optional<std::string> output_of(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

// A binary PPM (P6) as grim writes it.
std::optional<Picture> from_ppm(const std::string& ppm) {
    Picture picture;
    std::istringstream header(ppm);
    std::string magic;
    int maximum = 0;
    if (!(header >> magic >> picture.width >> picture.height >> maximum) || magic != "P6" ||
        maximum != 255)
        return std::nullopt;
    // One white space after the maximum, then the pixels.
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    if (ppm.size() < start + count * 3) return std::nullopt;
    picture.pixels.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + start + i * 3);
        picture.pixels.push_back({p[0], p[1], p[2]});
    }
    return picture;
}

// The first entry of the folder whose name begins so, not ending in ".lock".
std::string entry_named(const std::string& folder, const std::string& begins) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename();
        if (name.starts_with(begins) && !name.ends_with(".lock")) return entry.path();
    }
    return "";
}

}  // namespace

Sway::Sway(int width, int height) {
    char folder[] = "/tmp/traktory-sway-XXXXXX";
    if (!mkdtemp(folder)) return;
    runtime_dir_ = folder;
    std::ofstream(runtime_dir_ + "/config")
        << "xwayland disable\n"
        << "output HEADLESS-1 resolution " << width << "x" << height << "\n";
    const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    if (nobody && chown(folder, nobody->pw_uid, nobody->pw_gid) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        setpgid(0, 0);
        const int log =
            open((runtime_dir_ + "/sway.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        if (nobody && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(126);
        setenv("XDG_RUNTIME_DIR", runtime_dir_.c_str(), 1);
        setenv("HOME", runtime_dir_.c_str(), 1);
        setenv("WLR_BACKENDS", "headless", 1);
        setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
        setenv("WLR_RENDERER", "pixman", 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("DISPLAY");
        execlp("sway", "sway", "-c", (runtime_dir_ + "/config").c_str(), nullptr);
        _exit(127);
    }
    setpgid(pid_, pid_);
    // Ready once its output can be read back.
    wait_patiently(
        [&] {
            socket_ = entry_named(runtime_dir_, "wayland-");
            ipc_ = entry_named(runtime_dir_, "sway-ipc.");
            return !socket_.empty() && !ipc_.empty() && screenshot().has_value();
        },
        every(std::chrono::milliseconds(20)), "sway to take clients",
        [&] { return runtime_dir_ + "/sway.log"; }, Where{});
    if (ipc_.empty()) socket_.clear();
}

Sway::~Sway() {
    if (pid_ > 0) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (!runtime_dir_.empty()) std::filesystem::remove_all(runtime_dir_);
}

std::vector<std::string> Sway::client_env() const {
    return {"XDG_RUNTIME_DIR=" + runtime_dir_,
            "WAYLAND_DISPLAY=" + std::filesystem::path(socket_).filename().string(),
            "DISPLAY=", "WINDOWID=", "GDK_SCALE="};
}

std::string Sway::with_env(const std::string& command) const {
    return "env XDG_RUNTIME_DIR=" + runtime_dir_ + " WAYLAND_DISPLAY=" + socket_ +
           " SWAYSOCK=" + ipc_ + " " + command;
}

std::optional<Picture> Sway::screenshot() const {
    if (socket_.empty()) return std::nullopt;
    const auto ppm = output_of(with_env("grim -t ppm - 2>/dev/null"));
    return ppm ? from_ppm(*ppm) : std::nullopt;
}

// wtype's keyboard is new each time, and sway tells the window of it only as it comes: the
// window asks for its keys then, and misses those typed before its request arrives.
bool Sway::type(const std::string& arguments) const {
    const auto settle = stretched(std::chrono::milliseconds(300)).count();
    return std::system(
               with_env("wtype -s " + std::to_string(settle) + " " + arguments + " >/dev/null 2>&1")
                   .c_str()) == 0;
}

bool Sway::command(const std::string& command) const {
    const auto said = output_of(with_env("swaymsg '" + command + "' 2>&1"));
    return said && said->find("\"success\": true") != std::string::npos;
}

std::string Sway::tree() const {
    return output_of(with_env("swaymsg -t get_tree 2>/dev/null")).value_or("");
}

}  // namespace testing_support
