// GoogleTest before Xlib, whose None and Bool macros break its templates.
#include <gtest/gtest.h>

#include "tests/support/desktop.h"

#include <cstdlib>
#include <fstream>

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

}  // namespace

Desktop::Desktop(const std::string& manager, int width, int height) : server_(width, height) {
    if (!server_.running()) return;
    const std::string home = testing::TempDir() + "traktory-desktop-" + manager;
    if (std::system(("rm -rf " + home + " && mkdir -p " + home).c_str()) != 0) return;
    env_ = {"DISPLAY=" + server_.display(), "HOME=" + home};
    manager_ = std::make_unique<PtyProcess>(
        std::vector<std::string>{"/bin/sh", "-c", start_command(manager, home)}, env_);
    client_ = std::make_unique<X11Client>(server_.display());
    ready_ = client_->wait_for_window_manager();
}

bool Desktop::manager_running() const {
    std::ifstream stat("/proc/" + std::to_string(manager_->pid()) + "/stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    return stat && state != "Z";
}

}  // namespace testing_support
