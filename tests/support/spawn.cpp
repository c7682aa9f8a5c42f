#include "tests/support/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/patience.h"

namespace testing_support {

Spawned spawn(const Launch& launch) {
    Spawned spawned;
    int channel[2] = {-1, -1};
    std::vector<std::string> args = launch.args;
    for (auto& a : args) {
        if (a != "{fd}") continue;
        if (channel[1] < 0 && pipe(channel) != 0) return spawned;
        a = std::to_string(channel[1]);
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    spawned.pid = fork();
    if (spawned.pid == 0) {
        if (channel[0] >= 0) close(channel[0]);
        if (launch.own_group) setpgid(0, 0);
        const int log = open(launch.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        if (log > STDERR_FILENO) close(log);
        if (launch.user && (setgid(launch.user->pw_gid) != 0 || setuid(launch.user->pw_uid) != 0))
            _exit(126);
        // A server ends with the test that started it, also one that ctest's timeout killed:
        // left, it would hold ctest's pipe open, and ctest would wait for it without end.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        change_environment(launch.env);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // In the parent too, so that no signal to the group comes before the child makes it.
    if (launch.own_group && spawned.pid > 0) setpgid(spawned.pid, spawned.pid);
    if (channel[1] >= 0) close(channel[1]);
    spawned.told = channel[0];
    return spawned;
}

std::string first_line_told(int fd) {
    if (fd < 0) return "";
    std::string line;
    pollfd ready{fd, POLLIN, 0};
    char c;
    const int patient_ms = static_cast<int>(patience().count());
    while (poll(&ready, 1, patient_ms) > 0 && read(fd, &c, 1) == 1 && c != '\n') line += c;
    close(fd);
    return line;
}

void kill_group(pid_t pid) {
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

void change_environment(const std::vector<std::string>& env) {
    for (const auto& entry : env) {
        const auto eq = entry.find('=');
        const std::string name = entry.substr(0, eq);
        const std::string value = entry.substr(eq + 1);
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}

}  // namespace testing_support
