/*
 * Holds either the console driver or the whole program, and types and waits until it stands where
 * the test wants it; construction only starts it, and the place is reached once arrived() returns
 * true.
 */
#include "tests/support/running.h"

namespace testing_support {

Running::Running(Place place, bool job_control) : place_(place) {
    if (runs_the_program(place)) {
        program_ = std::make_unique<Program>(1366, 768, job_control);
    } else {
        const char* mode = place == Place::driver_keys ? "keys" : "readln";
        driver_ = std::make_unique<PtyProcess>(std::vector<std::string>{CONSOLE_DRIVER, mode},
                                               std::vector<std::string>{}, job_control);
    }
}

bool Running::arrived() {
    switch (place_) {
        case Place::driver_keys:
        case Place::driver_lines:
            // The line's end too: the terminal may hand a line over in parts.
            return driver_->wait_for([&] {
                const Screen& screen = driver_->screen();
                return screen.row(0) == "ready" && screen.cursor_row() == 1 &&
                       screen.cursor_col() == 0;
            });
        case Place::menu:
            return program_->started() && program_->wait_for_menu();
        case Place::line: {
            if (!program_->started()) return false;
            auto& t = program_->terminal();
            // 5 is no menu choice, so the program goes on to read a line, into which ab is typed;
            // the 5 itself is not part of what row 7 must show.
            t.send("5ab");
            return t.wait_for([&] { return t.screen().row(7) == "ab"; });
        }
        case Place::race:
            if (!program_->started()) return false;
            return program_->start_race();
    }
    return false;
}

bool runs_the_program(Place place) {
    return place != Place::driver_keys && place != Place::driver_lines;
}

bool keywise(const termios& mode) {
    // Both bits must be clear: line mode without echo still gives false.
    return !(mode.c_lflag & (ICANON | ECHO));
}

}  // namespace testing_support
