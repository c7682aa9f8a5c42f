/*
 * Starts a headless sway in a process group of its own and talks to it through command-line tools.
 * The constructor writes the configuration, starts the process, then polls until both sockets are
 * in the runtime folder and a screenshot can be read. After that, with_env() puts the sockets
 * found in front of each grim, wtype and swaymsg command. Without a runtime folder nothing is
 * started and running() stays false.
 */
#include "tests/support/sway.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/patience.h"
#include "tests/support/spawn.h"

namespace testing_support {
namespace {

// What a command writes on standard output, and whether it ended with 0.
std::optional<std::string> output_of(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char chunk[65536];
    // Appended by count, so that zero bytes in a picture do not end it.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    // A command that fails gives nothing, even where it had written something.
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

// A binary PPM (P6) as grim writes it.
std::optional<Picture> from_ppm(const std::string& ppm) {
    Picture picture;
    std::istringstream header(ppm);
    std::string magic;
    int maximum = 0;
    // A maximum of 255 means one byte for each colour, which the reading below counts on.
    if (!(header >> magic >> picture.width >> picture.height >> maximum) || magic != "P6" ||
        maximum != 255)
        return std::nullopt;
    // One white space after the maximum, then the pixels.
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    // Checked before any pixel is read: a picture of 2 x 1 needs 6 bytes after the header.
    if (ppm.size() < start + count * 3) return std::nullopt;
    picture.pixels.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Read as unsigned, since a plain char may be negative from 128 up.
        const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + start + i * 3);
        picture.pixels.push_back({p[0], p[1], p[2]});
    }
    return picture;
}

// The first entry of the folder whose name begins so, not ending in ".lock".
std::string entry_named(const std::string& folder, const std::string& begins) {
    // With an error code, a folder that cannot be opened gives no entries instead of an exception.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename();
        // "wayland-1.lock" begins like the socket "wayland-1" it lies beside, and is no socket.
        if (name.starts_with(begins) && !name.ends_with(".lock")) return entry.path();
    }
    return "";
}

}  // namespace

Sway::Sway(int width, int height) : runtime_dir_("sway") {
    const std::string& folder = runtime_dir_.path();
    if (folder.empty()) return;
    std::ofstream(runtime_dir_.file("config"))
        << "xwayland disable\n"
        << "output HEADLESS-1 resolution " << width << "x" << height << "\n";
    // Only root can change the user; otherwise this stays null and spawn() keeps the test's own.
    const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    // mkdtemp makes the folder for its owner alone, so it must change hands before sway starts, or
    // sway could not put its sockets there.
    if (nobody && chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return;
    pid_ = spawn({.args = {"sway", "-c", runtime_dir_.file("config")},
                  .log = runtime_dir_.file("sway.log"),
                  .env = {"XDG_RUNTIME_DIR=" + folder, "HOME=" + folder, "WLR_BACKENDS=headless",
                          "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman",
                          "WAYLAND_DISPLAY=", "DISPLAY="},
                  .own_group = true,
                  .user = nobody})
               .pid;
    // Ready once its output can be read back.
    wait_patiently(
        [&] {
            // Looked up again at each try, as the two sockets need not appear together.
            // screenshot() comes last because it needs socket_.
            socket_ = entry_named(folder, "wayland-");
            ipc_ = entry_named(folder, "sway-ipc.");
            return !socket_.empty() && !ipc_.empty() && screenshot().has_value();
        },
        every(std::chrono::milliseconds(20)), "sway to take clients",
        [&] { return runtime_dir_.file("sway.log"); }, Where{});
    // running() does not look at ipc_, so a sway without that socket is marked as not running
    // through this one.
    if (ipc_.empty()) socket_.clear();
}

Sway::~Sway() {
    // At -1 there is no process, and the negated number would name process 1. The members are
    // destroyed after this body, so the folder goes once sway has ended.
    if (pid_ > 0) kill_group(pid_);
}

std::vector<std::string> Sway::client_env() const {
    // The socket's bare name is enough here, as clients look for it in XDG_RUNTIME_DIR. The
    // entries without a value remove those variables when given to change_environment().
    return {"XDG_RUNTIME_DIR=" + runtime_dir_.path(),
            "WAYLAND_DISPLAY=" + std::filesystem::path(socket_).filename().string(),
            "DISPLAY=", "WINDOWID=", "GDK_SCALE="};
}

std::string Sway::with_env(const std::string& command) const {
    // Nothing is quoted, so the paths must hold no spaces or other characters special to the
    // shell.
    return "env XDG_RUNTIME_DIR=" + runtime_dir_.path() + " WAYLAND_DISPLAY=" + socket_ +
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
    // wtype takes its arguments in order: the sleep, in milliseconds, comes after its keyboard is
    // made and before the first key. The caller quotes the arguments for the shell.
    return std::system(
               with_env("wtype -s " + std::to_string(settle) + " " + arguments + " >/dev/null 2>&1")
                   .c_str()) == 0;
}

bool Sway::command(const std::string& command) const {
    // The command stands in single quotes and so must hold none.
    const auto said = output_of(with_env("swaymsg '" + command + "' 2>&1"));
    // Where sway answers several commands at once, one success is enough for true.
    return said && said->find("\"success\": true") != std::string::npos;
}

std::string Sway::tree() const {
    return output_of(with_env("swaymsg -t get_tree 2>/dev/null")).value_or("");
}

}  // namespace testing_support
