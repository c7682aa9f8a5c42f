#pragma once

// What the tests of a process ended by a signal share: whether this system writes a core
// file, the sanitizers' hold on the fault signals let go, and the terminal's modes given back.

#include <string>
#include <vector>

#include "tests/support/pty_process.h"

namespace testing_support {

// The environment in which the sanitizers leave the fault signals to the program's handler.
std::vector<std::string> faults_left_to_the_program();

// Whether this system writes a core file for a process that asks for one, in the folder.
bool system_writes_cores(const std::string& folder);

// Keypad-transmit and Meta mode given back after they were last taken.
bool gave_the_modes_back(const PtyProcess& t);

}  // namespace testing_support
