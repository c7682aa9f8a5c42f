#include "tests/support/xvfb.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>

#include "tests/support/spawn.h"

namespace testing_support {

bool installed(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

std::string first_missing(std::initializer_list<const char*> programs) {
    for (const char* program : programs)
        if (!installed(program)) return program;
    return "";
}

bool xdotool(const std::string& display, const std::string& arguments) {
    return std::system(("DISPLAY=" + display + " xdotool " + arguments).c_str()) == 0;
}

bool programs_required() {
    const char* required = std::getenv("TRAKTORY_REQUIRE_XVFB");
    return required && *required && std::string(required) != "0";
}

bool may_make_user_namespaces() {
    // Only a process of one thread may make one, and the thread sanitizer gives even a forked
    // child of the test a thread of its own: a program that is not the test's tries.
    return std::system("unshare --user --map-current-user true >/dev/null 2>&1") == 0;
}

Xvfb::Xvfb(int width, int height, const std::vector<std::string>& extra, int depth,
           const std::vector<std::string>& launcher) {
    const std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    std::vector<std::string> args = launcher;
    args.insert(args.end(), {"Xvfb", "-displayfd", "{fd}", "-screen", "0", screen, "-nolisten",
                             "tcp", "-noreset"});
    args.insert(args.end(), extra.begin(), extra.end());
    start(std::move(args));
}

Xvfb::Xvfb(Resizable, int width, int height) {
    start({"Xvnc", "-displayfd", "{fd}", "-geometry",
           std::to_string(width) + "x" + std::to_string(height), "-depth", "24", "-SecurityTypes",
           "None", "-rfbport", "-1", "-nolisten", "tcp", "-noreset"});
}

void Xvfb::start(std::vector<std::string> args) {
    // Xvfb tells of every display number it finds taken, into the log's /dev/null; the one it
    // gets comes on its descriptor.
    const Spawned server = spawn({.args = std::move(args)});
    pid_ = server.pid;
    const std::string number = first_line_told(server.told);
    if (!number.empty()) display_ = ":" + number;
}

// A server asked to end may still be busy starting (it runs xkbcomp, for one); after a few
// seconds it is killed, so that no test waits on it for good.
void Xvfb::kill_server() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // A server a test stopped takes the signal once it goes on.
    kill(pid_, SIGCONT);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) != 0) {
            pid_ = -1;
            return;
        }
        usleep(10000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

Xvfb::~Xvfb() {
    kill_server();
}

}  // namespace testing_support
