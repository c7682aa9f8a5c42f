#pragma once

// What the kernel counts for a running process and its threads, read from /proc.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace bench {

struct ThreadFigures {
    long waits = 0;        // voluntary context switches: the thread slept and was woken again
    long preemptions = 0;  // involuntary ones: the scheduler took the core away
    std::int64_t cpu_ns = 0;

    ThreadFigures& operator+=(const ThreadFigures& other);
    ThreadFigures operator-(const ThreadFigures& earlier) const;
};

// The main thread, the others together (in the program: the window thread), all of them.
ThreadFigures main_thread(pid_t pid);
ThreadFigures other_threads(pid_t pid);
ThreadFigures all_threads(pid_t pid);

// A field of /proc/<pid>/status, such as "VmHWM", without its name.
std::string status_field(pid_t pid, const std::string& name);

}  // namespace bench
