#pragma once

// The console driver or the program in a pseudo-terminal, brought to the place where a
// test acts on it: a way out, a stop, a fault.

#include <memory>
#include <string>

#include "tests/support/program_under_test.h"
#include "tests/support/pty_process.h"

namespace testing_support {

// What the console writes to take xterm's keypad-transmit and Meta modes at the start, and
// to give them back on every way out.
inline const std::string kTakeModes = "\x1b[?1h\x1b=\x1b[?1036s\x1b[?1036h";
inline const std::string kGiveBackModes = "\x1b[?1036r\x1b[?1l\x1b>";

enum class Place {
    driver_keys,   // the console driver reading keys
    driver_lines,  // the console driver reading lines
    menu,          // the program at its menu
    line,          // the program reading the line after a wrong key, "ab" typed into it
    race,          // the program in the middle of a race
};

bool runs_the_program(Place place);

class Running {
  public:
    // With job control, as under a shell, the stop key and SIGTSTP stop it.
    explicit Running(Place place, bool job_control = false);

    // Waits until it is at its place; whether it got there.
    bool arrived();
    bool is_program() const { return program_ != nullptr; }
    PtyProcess& terminal() { return program_ ? program_->terminal() : *driver_; }
    // Only at the program's places.
    Program& program() { return *program_; }
    // The key that ends it normally: q for the driver, 9 for the program.
    std::string quit_key() const { return program_ ? "9" : "q"; }

  private:
    Place place_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<PtyProcess> driver_;
};

// Keys one by one, without echo: the console's mode while it runs.
bool keywise(const termios& mode);

}  // namespace testing_support
