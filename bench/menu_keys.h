#pragma once

// Keys typed to a program at its menu on a pseudo-terminal, timed until it answers.

#include <chrono>
#include <cstddef>
#include <string>

#include "tests/support/pty_process.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Types the key, times it until the program writes again, and waits for the whole menu.
bool key_until_written(testing_support::PtyProcess& program, const std::string& key, double& ms);

// Key 9, and whether the program then ended with code 0.
bool quit(testing_support::PtyProcess& program);

}  // namespace bench
