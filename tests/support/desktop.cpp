// GoogleTest before Xlib, whose None and Bool macros break its templates.
#include <gtest/gtest.h>

#include "tests/support/desktop.h"

#include <signal.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace testing_support {
namespace {

// The shell command that starts the manager as a session does.
std::string start_command(const std::string& manager, const std::string& home) {
    if (manager == "xfwm4") return "exec dbus-run-session xfwm4 --compositor=off";
    if (manager == "i3") {
        const std::string config = home + "/i3.config";
        std::ofstream(config) << "# i3 config file (v4)\n";
        return "exec i3 -c " + config;
    }
    return "exec " + manager;
}

// The session a process belongs to, from its /proc entry (the field after the name in
// parentheses and three more); 0 for one that has ended.
pid_t session_of(const std::filesystem::path& entry) {
    std::ifstream in(entry / "stat");
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto name_end = stat.rfind(')');
    if (name_end == std::string::npos) return 0;
    std::istringstream fields(stat.substr(name_end + 1));
    std::string state;
    long parent = 0, group = 0, session = 0;
    fields >> state >> parent >> group >> session;
    return static_cast<pid_t>(session);
}

}  // namespace

Desktop::Desktop(const std::string& manager, int width, int height)
    : server_(width, height), home_("desktop-" + manager) {
    if (!server_.running() || home_.path().empty()) return;
    env_ = {"DISPLAY=" + server_.display(), "HOME=" + home_.path()};
    manager_ = std::make_unique<PtyProcess>(
        std::vector<std::string>{"/bin/sh", "-c", start_command(manager, home_.path())}, env_);
    client_ = std::make_unique<X11Client>(server_.display());
    ready_ = client_->wait_for_window_manager();
}

Desktop::~Desktop() {
    if (!manager_) return;
    const pid_t session = manager_->pid();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid != session && session_of(entry.path()) == session) kill(pid, SIGKILL);
    }
}

bool Desktop::manager_running() const {
    std::ifstream stat("/proc/" + std::to_string(manager_->pid()) + "/stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    return stat && state != "Z";
}

}  // namespace testing_support
