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

// The shell command that starts the manager as a session does; replacing, it takes the screen
// over from the manager that runs (openbox and xfwm4 take --replace).
std::string start_command(const std::string& manager, const std::string& home,
                          bool replacing = false) {
    const std::string replace = replacing ? " --replace" : "";
    if (manager == "xfwm4") return "exec dbus-run-session xfwm4 --compositor=off" + replace;
    if (manager == "i3") {
        const std::string config = home + "/i3.config";
        std::ofstream(config) << "# i3 config file (v4)\n";
        return "exec i3 -c " + config;
    }
    return "exec " + manager + replace;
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

// Every process of the session but its leader.
std::vector<pid_t> session_members(pid_t session) {
    std::vector<pid_t> members;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid != session && session_of(entry.path()) == session) members.push_back(pid);
    }
    return members;
}

std::string command_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

}  // namespace

Desktop::Desktop(const std::string& manager, int width, int height, bool resizable)
    : manager_name_(manager),
      server_(resizable ? Xvfb(Xvfb::Resizable{}, width, height) : Xvfb(width, height)),
      home_("desktop-" + manager) {
    if (!server_.running() || home_.path().empty()) return;
    env_ = {"DISPLAY=" + server_.display(), "HOME=" + home_.path()};
    manager_ = std::make_unique<PtyProcess>(
        std::vector<std::string>{"/bin/sh", "-c", start_command(manager, home_.path())}, env_);
    client_ = std::make_unique<X11Client>(server_.display());
    ready_ = client_->wait_for_window_manager();
}

Desktop::~Desktop() {
    for (const auto& started : replacements_)
        for (const pid_t pid : session_members(started->pid())) kill(pid, SIGKILL);
    if (!manager_) return;
    for (const pid_t pid : session_members(manager_->pid())) kill(pid, SIGKILL);
}

bool Desktop::manager_running() const {
    std::ifstream stat("/proc/" + std::to_string(manager_->pid()) + "/stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    return stat && state != "Z";
}

void Desktop::signal_manager(int signal) {
    // xfwm4 runs below its session bus; the others are the session's leader.
    pid_t pid = manager_->pid();
    for (const pid_t member : session_members(pid))
        if (command_of(member) == manager_name_) pid = member;
    kill(pid, signal);
}

void Desktop::replace_manager(const std::string& manager) {
    replacements_.push_back(std::make_unique<PtyProcess>(
        std::vector<std::string>{"/bin/sh", "-c", start_command(manager, home_.path(), true)},
        env_));
}

}  // namespace testing_support
