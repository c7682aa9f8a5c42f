// Timed runs of the whole program that report figures: a race against the time it spends in
// its pauses, start-up to the first menu line, peak memory, and the cost of waiting at the
// menu.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/process_figures.h"
#include "console/crt.h"
#include "graph/graph.h"
#include "race/race.h"
#include "runtime/system.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/program_under_test.h"
#include "tests/support/pty_process.h"
#include "tests/support/race_outcomes.h"
#include "tests/support/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::Program;
using testing_support::PtyProcess;
using testing_support::Xvfb;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Needs at least one value. The copy is sorted, so the caller's order stays; for an even count it
// takes the upper middle one, such as the sixth smallest of 10.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the race in this process, so DISPLAY is set in its own environment. The pauses alone are
// timed right after each race, so the times being compared are taken close together.
void race_against_pauses(const Xvfb& server) {
    setenv("DISPLAY", server.display().c_str(), 1);
    std::int16_t driver, mode;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
    testing_support::scene();
    // For each race: its wall time, the same number of Delay(CAS) calls alone, and of bare
    // 5 ms sleeps of the system alone.
    std::vector<double> walls, delays, sleeps, to_sleeps, to_delays, to_nominal;
    for (const auto& race : std::span(testing_support::kRaceOutcomes).first(5)) {
        RandSeed = race.seed;
        auto start = Clock::now();
        PRETEKY();
        const double wall = ms_since(start);
        // The comparison rests on this count matching the frames that the race of this seed really
        // takes.
        const int frames = race.frames;
        start = Clock::now();
        for (int i = 0; i < frames; ++i) Delay(CAS);
        const double delayed = ms_since(start);
        start = Clock::now();
        for (int i = 0; i < frames; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(CAS));
        const double slept = ms_since(start);
        walls.push_back(wall);
        delays.push_back(delayed);
        sleeps.push_back(slept);
        to_sleeps.push_back(wall / slept);
        to_delays.push_back(wall / delayed);
        // With CAS at 5, 400 frames have a nominal 2000 ms, so a wall time of 2020 ms gives 1.01.
        // The ratios are formed race by race, and their median need not equal the ratio of the
        // printed medians.
        to_nominal.push_back(wall / (frames * CAS));
    }
    std::printf(
        "race with the window (median of 5 races): %.1f ms wall; %.1f ms of bare 5 ms sleeps, "
        "%.1f ms of Delay(5) alone\n"
        "  wall / bare sleeps %.4f, wall / Delays %.4f, wall / (frames x 5 ms) %.4f\n",
        median(walls), median(sleeps), median(delays), median(to_sleeps), median(to_delays),
        median(to_nominal));
}

// Times ten fresh starts, then keeps one more program running for the idle and memory figures.
void start_up_memory_and_idle(const Xvfb& server) {
    const std::vector<std::string> env{"DISPLAY=" + server.display()};
    std::vector<double> startups;
    for (int run = 0; run < 10; ++run) {
        const auto start = Clock::now();
        PtyProcess program({TRAKTORY_BINARY}, env);
        program.wait_for([&] { return program.output().find("menu") != std::string::npos; });
        startups.push_back(ms_since(start));
        // Ending the program and waiting for its exit keeps one run from overlapping the next.
        program.send("9");
        program.wait_exit();
    }
    std::printf("start-up to the first menu line: %.1f ms median of 10 (%.1f .. %.1f)\n",
                median(startups), *std::min_element(startups.begin(), startups.end()),
                *std::max_element(startups.begin(), startups.end()));

    Program program(1366, 768);
    program.started();
    const pid_t pid = program.terminal().pid();
    // Lets the work of starting up settle, so that it is not counted as the cost of waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const bench::ThreadFigures before = bench::all_threads(pid);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    // Every context switch of every thread is a wake-up.
    const bench::ThreadFigures idle = bench::all_threads(pid) - before;
    std::printf("waiting at the menu for 5 s: %.0f ms of CPU, %ld wake-ups\n", idle.cpu_ns / 1e6,
                idle.waits + idle.preemptions);
    // Counts one byte a pixel: 1366 * 768 = 1049088 bytes, which whole division makes 1024 KiB.
    const long surface_kib = 1366L * 768 / 1024;
    std::printf("memory after start-up: peak %ld KiB resident (surface %ld KiB)\n",
                std::atol(bench::status_field(pid, "VmHWM").c_str()), surface_kib);
    program.press("3");
    // VmHWM is a high-water mark, so this reading shows growth only where the race went beyond the
    // start-up peak. The field's text ends in a unit, at which atol stops.
    std::printf("memory after a race: peak %ld KiB resident\n",
                std::atol(bench::status_field(pid, "VmHWM").c_str()));
    program.terminal().send("9");
    program.terminal().wait_exit();
}

}  // namespace

int main() {
    Xvfb server(1366, 768);
    if (!server.running()) {
        std::fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    // The separate program is measured first, before race_against_pauses changes DISPLAY and
    // starts graphics in this process. Both use the same server, which lives until main returns.
    start_up_memory_and_idle(server);
    race_against_pauses(server);
    return 0;
}
