#pragma once

// A server a test starts in a process of its own: its output kept in a log, its environment
// changed, and what it tells on a descriptor of its own read back.

#include <pwd.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

struct Launch {
    // The program, looked for on the PATH, and its arguments. An argument "{fd}" becomes the
    // number of a pipe's descriptor that the server writes to, as Xvfb -displayfd wants.
    std::vector<std::string> args;
    // Where its standard output and standard error go.
    std::string log = "/dev/null";
    // Entries of its environment ("NAME=value"; "NAME=" removes one).
    std::vector<std::string> env;
    // A process group of its own, so that what it starts ends and stops with it.
    bool own_group = false;
    // The user it runs as, where not the test's own (sway will not run as root).
    const passwd* user = nullptr;
};

struct Spawned {
    pid_t pid = -1;
    // The pipe's end that reads what the server writes on "{fd}", or -1.
    int told = -1;
};

Spawned spawn(const Launch& launch);

// The first line that comes on the descriptor within the suite's patience, without its end;
// the descriptor is closed after.
std::string first_line_told(int fd);

// Kills the process and its group at once, and waits for it to end.
void kill_group(pid_t pid);

// Sets or removes entries of this process's environment ("NAME=value"; "NAME=" removes one).
void change_environment(const std::vector<std::string>& env);

}  // namespace testing_support
