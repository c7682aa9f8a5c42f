// The real program measured from outside as a user runs it, on a pseudo-terminal at the
// screen sizes people have, at each scale, and once on two cores: a table of the figures,
// then each target against its figure.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/spread.h"
#include "bench/terminal_run.h"

namespace {

using bench::RunFigures;
using bench::Setup;
using bench::Spread;
using bench::spread;

// The columns' headings, three lines of them, over the figures as print_row writes them.
void print_header() {
    std::printf(
        "The real program on a pseudo-terminal, measured from outside: at each setup %d starts, "
        "%d races, %d clears\n",
        bench::kStarts, bench::kRaces, bench::kClears);
    // Nine cells a line, whose widths below have to match the formats in print_row. One cell may
    // head several figures: the start-up cell's 18 characters are the 5 + 2 + 4 + 2 + 4 + 1 of
    // "%5.1f (%4.1f..%4.1f)".
    const char* lines[][9] = {
        {"", "", "", "start-up to the", "race wall /", "per pause (medians)", "window",
         "key 4 (Clear-", "peak"},
        {"screen", "scale", "cores", "first menu line", "bare pauses",
         "beyond program server  main", "wake-ups", "Device) wall", "res."},
        {"", "", "", "ms, median (range)", "   min median    max", "    us      us     us waits",
         "race  menu", "    ms server", " MiB"},
    };
    for (const auto& l : lines)
        std::printf("%-10s %5s %5s  %-18s  %-20s  %-27s  %-10s  %-13s  %5s\n", l[0], l[1], l[2],
                    l[3], l[4], l[5], l[6], l[7], l[8]);
}

void print_row(const Setup& setup, const RunFigures& f) {
    const std::string screen = std::to_string(setup.width) + "x" + std::to_string(setup.height);
    std::printf("%-10s %5d %5s  ", screen.c_str(), setup.scale, setup.pinned ? "2" : "all");
    // A failed setup keeps its place in the table, with the reason in place of figures that would
    // read as zeros.
    if (!f.error.empty()) {
        std::printf("not measured: %s\n", f.error.c_str());
        return;
    }
    // Most columns give the median over the repeats, but race wake-ups give the largest, so that
    // one disturbed race still shows.
    const Spread startup = spread(f.startup_ms), ratio = spread(f.race_ratio);
    std::printf(
        "%5.1f (%4.1f..%4.1f)  %6.4f %6.4f %6.4f  %6.0f %7.0f %6.0f %5.2f  %4.0f %5ld  %6.2f "
        "%6.2f  %5.1f\n",
        startup.median, startup.min, startup.max, ratio.min, ratio.median, ratio.max,
        spread(f.beyond_us).median, spread(f.program_us).median, spread(f.server_us).median,
        spread(f.waits_per_pause).median, spread(f.race_wakeups).max, f.menu_wakeups,
        spread(f.clear_ms).median, f.server_clear_ms, f.peak_kib / 1024.0);
    // Sends the row out before the next setup is measured, even when the output goes to a file or
    // pipe.
    std::fflush(stdout);
}

// Keeps the setup beside its figures, so that a target can choose by screen and name the setup
// that did worst.
struct Measured {
    Setup setup;
    RunFigures figures;
};

// A target held against the worst figure of the setups it covers.
void report_target(const std::vector<Measured>& runs, const std::string& target, double limit,
                   const std::function<bool(const Setup&)>& covers,
                   const std::function<double(const RunFigures&)>& figure) {
    const Measured* worst = nullptr;
    for (const auto& run : runs) {
        // Unmeasured setups must be left out: the spread of an empty list is 0, which would pass
        // as a perfect figure.
        if (!run.figures.error.empty() || !covers(run.setup)) continue;
        // Larger is worse for these targets; on a tie the earlier setup stays.
        if (!worst || figure(run.figures) > figure(worst->figures)) worst = &run;
    }
    // With no measured setup to cover, the target gets no line at all, neither pass nor miss.
    if (!worst) return;
    const double value = figure(worst->figures);
    // The limit itself passes. With medians of 1.004 and 1.012 against 1.01, the worst is 1.012
    // and the line says miss.
    std::printf("%-4s  %s: worst %.4g (%s)\n", value <= limit ? "pass" : "miss", target.c_str(),
                value, bench::setup_name(worst->setup).c_str());
}

void report_targets(const std::vector<Measured>& runs) {
    auto every = [](const Setup&) { return true; };
    // Compares the number of pixels and not the sides: 1920x1080 has 2073600 and is covered by the
    // limit of 3686400, while 3840x2160 has 8294400 and is not.
    auto up_to_1440 = [](const Setup& s) { return s.width * s.height <= 2560 * 1440; };
    auto at_2160 = [](const Setup& s) { return s.height == 2160; };
    auto startup = [](const RunFigures& f) { return spread(f.startup_ms).median; };
    std::puts("\nTargets");
    report_target(runs, "race wall / bare pauses <= 1.01 (median), every setup", 1.01, every,
                  [](const RunFigures& f) { return spread(f.race_ratio).median; });
    // Taking the largest with a limit of 0 means that a single wake-up in a single race misses the
    // target.
    report_target(runs, "0 window-thread wake-ups during a race, every race", 0, every,
                  [](const RunFigures& f) { return spread(f.race_wakeups).max; });
    report_target(runs, "start-up to the first menu line <= 20 ms up to 2560x1440 (median)", 20,
                  up_to_1440, startup);
    report_target(runs, "start-up to the first menu line <= 25 ms at 3840x2160 (median)", 25,
                  at_2160, startup);
    report_target(runs, "0 window-thread wake-ups in a second at the menu", 0, every,
                  [](const RunFigures& f) { return static_cast<double>(f.menu_wakeups); });
}

}  // namespace

int main() {
    print_header();
    std::vector<Measured> runs;
    bool all_measured = true;
    for (const Setup& setup : bench::all_setups()) {
        // An error is recorded in the figures and does not end the loop, so the remaining setups
        // are still run.
        runs.push_back({setup, bench::run_program(setup)});
        print_row(setup, runs.back().figures);
        all_measured = all_measured && runs.back().figures.error.empty();
    }
    report_targets(runs);
    // The exit code tells whether all setups could be measured; a missed target does not change
    // it.
    return all_measured ? 0 : 1;
}
