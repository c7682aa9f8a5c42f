#pragma once

// The real program as a user runs it: in a pseudo-terminal, with its window on a private X
// server of the screen's size, measured from outside with nothing asked of the program.

#include <string>
#include <vector>

namespace bench {

// What one setup takes: the program started this often, then its last start racing and
// clearing the window this often.
constexpr int kStarts = 10;
constexpr int kRaces = 3;
constexpr int kClears = 5;

struct Setup {
    int width, height;
    int scale;    // --scale, left out at 1
    bool pinned;  // the server, the program and the harness on the first two cores given
};

// The screen sizes people have, each at scales 1 to 3, then 1366 x 768 once more on two cores.
std::vector<Setup> all_setups();
std::string setup_name(const Setup& setup);

// One entry a start, a race or a clear; "per pause" divides by the race's number of pauses.
struct RunFigures {
    std::vector<double> startup_ms;       // from exec to the first menu line
    std::vector<double> race_ratio;       // race wall / as many bare 5 ms sleeps as pauses
    std::vector<double> beyond_us;        // (race wall - bare sleeps) per pause
    std::vector<double> program_us;       // the program's time on a core per pause
    std::vector<double> server_us;        // the X server's time on a core per pause
    std::vector<double> waits_per_pause;  // the main thread's; 1 is the pause alone
    std::vector<double> race_wakeups;     // the window thread's, in each race
    long menu_wakeups = 0;                // the window thread's in a second at the menu
    std::vector<double> clear_ms;         // from key 4 (ClearDevice) until the menu again
    double server_clear_ms = 0;           // the X server's time on a core per clear
    long peak_kib = 0;                    // resident, after all of it
    std::string error;                    // why the setup could not be measured
};

RunFigures run_program(const Setup& setup);

}  // namespace bench
