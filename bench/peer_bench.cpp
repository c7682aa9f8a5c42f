// The program beside the two peers a user would weigh it against, on the same X server in
// interleaved rounds: in each round the program, then the Xlib peer, then the SDL2 peer
// start, show their picture and run one race with the program's seed of that round, so that
// load falls on all three alike and every figure is a ratio taken side by side.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/menu_keys.h"
#include "bench/process_figures.h"
#include "bench/program_memory.h"
#include "bench/race_pauses.h"
#include "bench/spread.h"
#include "bench/terminal_run.h"
#include "bench/two_cores.h"
#include "tests/support/pty_process.h"
#include "tests/support/xvfb.h"

namespace {

using bench::Clock;
using bench::ms_since;
using bench::Setup;
using bench::spread;
using testing_support::PtyProcess;
using testing_support::Xvfb;

// Three rounds of three starts give up to nine start-up times and three races for each contender
// at a setup.
constexpr int kRounds = 3;
constexpr int kStartsPerRound = 3;  // the last of them races
// The track's brown (168, 84, 0) on the server's 24-bit true colour screen.
constexpr unsigned long kTrackPixel = 0xa85400;
// A point on the track that no tractor covers at the start.
constexpr int kTrackX = 600, kTrackY = 345;

// The order is the order of the starts in a round. kProgram must stay first, since the peers race
// with the seed read from it; kContenders is the count that sizes the arrays, and kNames follows
// the same order.
enum Contender { kProgram, kXlib, kSdl, kContenders };
const char* const kNames[kContenders] = {"traktory", "Xlib peer", "SDL2 peer"};

// One contender's samples at one setup, gathered over all rounds. A text in error ends its further
// rounds and replaces its figures in the table.
struct Figures {
    std::vector<double> startup_ms;  // from the fork until a track pixel shows
    std::vector<double> race_ratio;  // race wall / as many bare 5 ms sleeps beside it
    std::vector<double> cpu_ms;      // the contender's time on a core, a race
    std::vector<double> server_ms;   // the X server's, a race
    long peak_kib = 0;
    std::string error;
};

// The peers are given the scale and the seed as arguments. The program gets no seed, as it takes
// its own, and --scale only above 1.
std::unique_ptr<PtyProcess> start(Contender who, const Setup& setup, const Xvfb& server,
                                  std::uint32_t seed) {
    std::vector<std::string> argv;
    if (who == kProgram) {
        argv = {TRAKTORY_BINARY};
        if (setup.scale > 1) argv.insert(argv.end(), {"--scale", std::to_string(setup.scale)});
    } else {
        argv = {who == kXlib ? XLIB_PEER : SDL_PEER, std::to_string(setup.scale),
                std::to_string(seed)};
    }
    return std::make_unique<PtyProcess>(
        argv, std::vector<std::string>{"DISPLAY=" + server.display(), "GDK_SCALE="});
}

// Reads the screen's pixel as a client sees it, until it is the track's.
bool track_shown(Display* display, int x, int y) {
    // Asks the root window for a single pixel, which includes what the windows on the screen show
    // there. The image belongs to the caller and is freed once the pixel is read; the mask keeps
    // the 24 colour bits.
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const bool brown = (XGetPixel(image, 0, 0) & 0xffffff) == kTrackPixel;
    XDestroyImage(image);
    return brown;
}

// Looks again after each pause of 100 microseconds, so a start-up time can be late by about one
// pause and one request. The point moves with the scale: at scale 2, (600, 345) is looked for at
// (1200, 690).
bool wait_for_track(Display* display, const Setup& setup) {
    const auto start = Clock::now();
    while (!track_shown(display, kTrackX * setup.scale, kTrackY * setup.scale)) {
        if (Clock::now() - start > testing_support::patience()) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// Runs one race by key 3 while a second thread makes the same number of bare 5 ms sleeps, so that
// a busy machine stretches both times. With 5100 ms for the race and 5050 ms for the sleeps the
// ratio is about 1.01. Nothing is stored when the race does not end.
bool race(PtyProcess& contender, pid_t server, int pauses, Figures& figures) {
    const pid_t pid = contender.pid();
    const bench::ThreadFigures before = bench::all_threads(pid);
    const bench::ThreadFigures server_before = bench::all_threads(server);
    double bare_ms = 0;
    std::thread sleeper([&] {
        const auto start = Clock::now();
        for (int i = 0; i < pauses; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        bare_ms = ms_since(start);
    });
    double wall_ms = 0;
    const bool ended = bench::key_until_written(contender, "3", wall_ms);
    // Read before the join, so that waiting for the sleeper adds nothing to the contender's or the
    // server's time.
    const bench::ThreadFigures own = bench::all_threads(pid) - before;
    const bench::ThreadFigures served = bench::all_threads(server) - server_before;
    // Must come before the early return, because destroying a thread that is not joined terminates
    // the process. bare_ms may be read only after it, as the thread writes it.
    sleeper.join();
    if (!ended) return false;
    figures.race_ratio.push_back(wall_ms / bare_ms);
    figures.cpu_ms.push_back(own.cpu_ns / 1e6);
    figures.server_ms.push_back(served.cpu_ns / 1e6);
    return true;
}

// One round of one contender: its starts, then a race with the round's seed. The program
// goes first and takes the seed from the clock, which the peers are then given.
std::string round_of(Contender who, const Setup& setup, const Xvfb& server, Display* display,
                     std::uint32_t& seed, Figures& figures) {
    // At a height of 768, scale 2 leaves 384 rows and row 345 is in the picture; scale 4 would
    // leave 192 and the point would lie outside. Then no start-up time is taken.
    const bool track_in_picture = kTrackY < setup.height / setup.scale;
    std::unique_ptr<PtyProcess> running;
    std::uint32_t started_at = 0;
    for (int i = 0; i < kStartsPerRound; ++i) {
        // Ends the start before, so that one contender runs at a time; the last one is kept for
        // the race.
        if (running && !bench::quit(*running)) return "key 9 did not end it";
        // Read before the fork, as the lower bound for the seed that the program takes from the
        // clock.
        started_at = bench::seed_clock();
        const auto begin = Clock::now();
        running = start(who, setup, server, seed);
        if (track_in_picture) {
            if (!wait_for_track(display, setup)) return "no track shown";
            figures.startup_ms.push_back(ms_since(begin));
        }
        // The program calls Randomize before its menu loop, so once a menu shows, its seed can be
        // read.
        if (!running->wait_for([&] { return testing_support::menus_shown(*running) > 0; }))
            return "no menu";
    }
    if (who == kProgram) {
        // A value outside the time between the start and now cannot be the seed taken from the
        // clock, so it is refused rather than given to the peers.
        const auto read = bench::read_global_u32(running->pid(), "RandSeed");
        if (!read || *read < started_at || *read > bench::seed_clock())
            return "cannot read the seed Randomize took";
        seed = *read;
    }
    // The number of pauses follows from the seed, so it is worked out here before the race and the
    // sleeper can match it.
    std::mt19937 generator(seed);
    if (!race(*running, server.pid(), bench::race_pauses(generator), figures))
        return "a race did not end within 60 s";
    // VmHWM is the kernel's peak of resident memory for the process. It has to be read before key
    // 9, as it goes away with the process, and the highest of all rounds is kept.
    figures.peak_kib =
        std::max(figures.peak_kib, std::atol(bench::status_field(running->pid(), "VmHWM").c_str()));
    if (!bench::quit(*running)) return "key 9 did not end it";
    // An empty text means that the round succeeded.
    return "";
}

using SetupFigures = std::array<Figures, kContenders>;

SetupFigures measure(const Setup& setup) {
    const bench::TwoCores cores(setup.pinned);
    SetupFigures all;
    Xvfb server(setup.width, setup.height);
    Display* display = server.running() ? XOpenDisplay(server.display().c_str()) : nullptr;
    // Covers both a server that did not start and a failed connection. Each contender gets the
    // error, so main counts the setup as not measured.
    if (!display) {
        for (auto& f : all) f.error = "cannot start Xvfb";
        return all;
    }
    for (int round = 0; round < kRounds; ++round) {
        std::uint32_t seed = 0;
        for (int who = 0; who < kContenders; ++who) {
            Figures& f = all[who];
            // A contender that failed once is left out of later rounds, so its first error stays.
            if (f.error.empty())
                f.error = round_of(static_cast<Contender>(who), setup, server, display, seed, f);
            // Without the program's seed the peers have no race to repeat, so the round ends here.
            if (who == kProgram && !f.error.empty()) break;
        }
    }
    XCloseDisplay(display);
    return all;
}

double median(const std::vector<double>& values) {
    return spread(values).median;
}

// The sum of two medians, not the median of the sums: work moved from the contender to the server,
// or back, still counts.
double race_cpu(const Figures& f) {
    return median(f.cpu_ms) + median(f.server_ms);
}

void print_header() {
    std::printf(
        "The program beside its peers on one X server, %d interleaved rounds a setup (%d starts "
        "and a race each)\n",
        kRounds, kStartsPerRound);
    std::printf("%-24s %-10s  %-15s  %-11s  %-22s  %6s\n", "", "", "start-up to the", "race wall /",
                "time on a core a race", "peak");
    std::printf("%-24s %-10s  %-15s  %-11s  %-22s  %6s\n", "setup", "", "track shown, ms",
                "bare sleeps", "  own server    sum ms", "res.");
    std::printf("%-24s %-10s  %-15s  %-11s  %-22s  %6s\n", "", "", "median (min)", "median", "",
                "MiB");
}

void print_setup(const Setup& setup, const SetupFigures& all) {
    for (int who = 0; who < kContenders; ++who) {
        const Figures& f = all[who];
        std::printf("%-24s %-10s  ", who == 0 ? bench::setup_name(setup).c_str() : "", kNames[who]);
        if (!f.error.empty()) {
            std::printf("not measured: %s\n", f.error.c_str());
            continue;
        }
        // No start-up samples means that the track point lies outside the picture at this scale.
        if (f.startup_ms.empty())
            std::printf("%-15s  ", "(no track)");
        else
            std::printf("%6.1f (%5.1f)   ", median(f.startup_ms), spread(f.startup_ms).min);
        std::printf("%11.4f  %6.1f %6.1f %7.1f  %6.1f\n", median(f.race_ratio), median(f.cpu_ms),
                    median(f.server_ms), race_cpu(f), f.peak_kib / 1024.0);
    }
    // The last row divides the program's figures by the Xlib peer's, so it needs both; below 1 the
    // program took less.
    const Figures &program = all[kProgram], &xlib = all[kXlib];
    if (program.error.empty() && xlib.error.empty()) {
        std::printf("%-24s %-10s  ", "", "/ Xlib");
        if (program.startup_ms.empty())
            std::printf("%-15s  ", "");
        else
            std::printf("%6.2f            ", median(program.startup_ms) / median(xlib.startup_ms));
        std::printf("%11.4f  %6.2f %6.2f %7.2f  %6.2f\n",
                    median(program.race_ratio) / median(xlib.race_ratio),
                    median(program.cpu_ms) / median(xlib.cpu_ms),
                    median(program.server_ms) / median(xlib.server_ms),
                    race_cpu(program) / race_cpu(xlib),
                    static_cast<double>(program.peak_kib) / static_cast<double>(xlib.peak_kib));
    }
    // Shows the rows now, as the next setup takes long to measure even when the output goes to a
    // pipe.
    std::fflush(stdout);
}

struct Measured {
    Setup setup;
    SetupFigures figures;
};

// A target held against the worst of the setups it covers, each a ratio of the program's
// figure to the Xlib peer's in the same run.
template <typename Covers, typename Ratio>
void report_target(const std::vector<Measured>& runs, const char* target, double limit,
                   Covers covers, Ratio ratio) {
    const Measured* worst = nullptr;
    double worst_value = 0;
    for (const auto& run : runs) {
        // A setup counts only when all three contenders were measured, even if the ratio needs
        // just two of them.
        bool measured = true;
        for (const auto& f : run.figures) measured = measured && f.error.empty();
        if (!measured || !covers(run.setup)) continue;
        const double value = ratio(run.figures);
        // Must come before the comparison: a NaN taken as the first worst value would stay, since
        // no number compares greater than NaN.
        if (std::isnan(value)) continue;  // no figure at this setup
        // Higher is worse for each target. Ratios of 0.92 and 1.03 against a limit of 1.0 give
        // 1.03 and a miss, with the name of the second setup.
        if (!worst || value > worst_value) {
            worst = &run;
            worst_value = value;
        }
    }
    // No covered setup gave a figure, so the target gets no line at all.
    if (!worst) return;
    std::printf("%-4s  %s: worst %.4g (%s)\n", worst_value <= limit ? "pass" : "miss", target,
                worst_value, bench::setup_name(worst->setup).c_str());
}

void report_targets(const std::vector<Measured>& runs) {
    auto every = [](const Setup&) { return true; };
    auto target_sizes = [](const Setup& s) { return s.width == 1366 || s.width == 3840; };
    auto first_size = [](const Setup& s) { return s.width == 1366 && s.scale == 1; };
    std::puts("\nTargets, against the peers in the same rounds");
    report_target(runs, "start-up to the track shown / Xlib peer's <= 1.0, 1366x768 and 3840x2160",
                  1.0, target_sizes, [](const SetupFigures& f) {
                      // NaN makes report_target pass over setups where no start-up was timed.
                      if (f[kProgram].startup_ms.empty())
                          return std::numeric_limits<double>::quiet_NaN();
                      return median(f[kProgram].startup_ms) / median(f[kXlib].startup_ms);
                  });
    report_target(runs, "time on a core a race, program + server / Xlib peer + server <= 1.0", 1.0,
                  every,
                  [](const SetupFigures& f) { return race_cpu(f[kProgram]) / race_cpu(f[kXlib]); });
    for (const Contender peer : {kXlib, kSdl}) {
        const std::string target = std::string("race wall / bare sleeps below the ") +
                                   kNames[peer] + "'s (program - peer < 0)";
        // A difference instead of a ratio, hence the limit of 0: medians of 1.002 and 1.006 give
        // -0.004, a pass.
        report_target(runs, target.c_str(), 0.0, every, [peer](const SetupFigures& f) {
            return median(f[kProgram].race_ratio) - median(f[peer].race_ratio);
        });
    }
    report_target(runs, "race wall / bare sleeps <= 1.005 (median), 1366x768 scale 1", 1.005,
                  first_size, [](const SetupFigures& f) { return median(f[kProgram].race_ratio); });
}

// Printed under each setup, to show how busy the machine was. If the file cannot be opened or does
// not give two numbers, both loads read 0.00.
std::string load() {
    double one = 0, five = 0;
    if (FILE* in = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(in, "%lf %lf", &one, &five) != 2) one = five = 0;
        std::fclose(in);
    }
    char text[64];
    std::snprintf(text, sizeof text, "load %.2f (1 min), %.2f (5 min)", one, five);
    return text;
}

}  // namespace

// Measures and prints one setup after another, then judges the targets over all of them. The exit
// code is 1 when a contender could not be measured at some setup; a missed target leaves it at 0.
int main() {
    print_header();
    std::vector<Measured> runs;
    bool all_measured = true;
    for (const Setup& setup : bench::all_setups()) {
        runs.push_back({setup, measure(setup)});
        print_setup(setup, runs.back().figures);
        std::printf("%-24s %s\n", "", load().c_str());
        for (const auto& f : runs.back().figures) all_measured = all_measured && f.error.empty();
    }
    report_targets(runs);
    return all_measured ? 0 : 1;
}
