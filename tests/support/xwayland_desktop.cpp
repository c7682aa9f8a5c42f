// GoogleTest before Xlib, whose None and Bool macros break its templates.
#include <gtest/gtest.h>

#include "tests/support/xwayland_desktop.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "tests/support/desktop.h"

namespace testing_support {
namespace {

// The socket lies in XDG_RUNTIME_DIR, which is each desktop's own folder, so two desktops can use
// the same name.
constexpr char kSocket[] = "traktory-test";

// A file that cannot be opened reads as empty, so a log weston has yet to create just fails the
// search and is read again.
std::string text_of(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

XwaylandDesktop::XwaylandDesktop(int width, int height) : home_("desktop-weston") {
    // On this return and the one after the wait, client_ stays null and ready_ false, so client()
    // may be used only once ready() is true.
    if (home_.path().empty()) return;
    const std::string& home = home_.path();
    // --debug lets weston-screenshooter take the screen.
    compositor_ = std::make_unique<PtyProcess>(
        std::vector<std::string>{
            "/bin/sh", "-c",
            "exec weston --backend=headless-backend.so --use-pixman --xwayland --debug --width=" +
                std::to_string(width) + " --height=" + std::to_string(height) +
                " --socket=" + kSocket + " --log='" + home + "/weston.log'"},
        std::vector<std::string>{"HOME=" + home, "XDG_RUNTIME_DIR=" + home,
                                 "DISPLAY=", "WAYLAND_DISPLAY="});
    // Weston names Xwayland's display once it listens there.
    const std::regex listening("xserver listening on display (:[0-9]+)");
    std::smatch display;
    // The match keeps iterators into this string, not copies: it must outlive the lambda and stay
    // unchanged until display[1] is read below.
    std::string log_text;
    if (!wait_patiently(
            [&] {
                log_text = text_of(home + "/weston.log");
                return std::regex_search(log_text, display, listening);
            },
            every(std::chrono::milliseconds(20)), "weston's Xwayland to listen",
            [&] { return log_text; }, Where{}))
        return;
    env_ = {"DISPLAY=" + display[1].str(), "HOME=" + home, "XDG_RUNTIME_DIR=" + home,
            std::string("WAYLAND_DISPLAY=") + kSocket};
    client_ = std::make_unique<X11Client>(display[1].str());
    ready_ = client_->wait_for_window_manager();
}

XwaylandDesktop::~XwaylandDesktop() {
    // Null if the folder could not be made. home_, the first member, is destroyed last, so the
    // folder is still there while the session ends.
    if (compositor_) end_session(compositor_->pid());
}

std::optional<tools::Picture> XwaylandDesktop::screenshot() {
    // The shot is written into the folder it runs in, named by the time.
    const std::string folder = home_.path() + "/shots";
    std::error_code error;
    // Without this a second call could return the first call's picture, as the loop below takes
    // whichever entry it meets first.
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directory(folder, error);
    PtyProcess shooter({"/bin/sh", "-c", "cd '" + folder + "' && exec weston-screenshooter"}, env_);
    const ExitStatus ended = shooter.wait_exit();
    if (!ended.exited || ended.code != 0) return std::nullopt;
    // A folder that cannot be read sets error and gives no entries, which ends in nullopt as an
    // empty folder does.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        return tools::read_png(entry.path());
    return std::nullopt;
}

std::string XwaylandDesktop::log() const {
    return text_of(home_.path() + "/weston.log");
}

}  // namespace testing_support
