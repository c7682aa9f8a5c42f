/*
 * Drives the real program through one setup and collects its figures from outside. run_program
 * starts a private X server, starts the program on it again and again, then sends menu keys to the
 * last start while process readings taken before and after give what each step cost. The seed read
 * back from that program's memory tells how many pauses its races take, so it has to be read
 * before them. A step that fails ends the run with the figures gathered so far and an error text.
 */
#include "bench/terminal_run.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

#include "bench/menu_keys.h"
#include "bench/process_figures.h"
#include "bench/program_memory.h"
#include "bench/race_pauses.h"
#include "bench/two_cores.h"
#include "race/race.h"
#include "tests/support/pty_process.h"
#include "tests/support/xvfb.h"

namespace bench {
namespace {

using testing_support::PtyProcess;
using testing_support::Xvfb;

// menu_wakeups is not divided by this time, so a longer wait would no longer give a count per
// second.
constexpr auto kAtTheMenu = std::chrono::seconds(1);

std::unique_ptr<PtyProcess> start_program(const Setup& setup, const Xvfb& server) {
    std::vector<std::string> argv{TRAKTORY_BINARY};
    if (setup.scale > 1) argv.insert(argv.end(), {"--scale", std::to_string(setup.scale)});
    return std::make_unique<PtyProcess>(
        argv, std::vector<std::string>{"DISPLAY=" + server.display(), "GDK_SCALE="});
}

// Key 3: the program's first output after it is the clear before the menu, written once
// the result is on the screen. The harness sleeps as many bare 5 ms pauses as the race
// takes beside it, under the same load.
bool race(PtyProcess& program, pid_t server, int pauses, RunFigures& figures) {
    const pid_t pid = program.pid();
    const ThreadFigures main_before = main_thread(pid);
    const ThreadFigures window_before = other_threads(pid);
    const ThreadFigures server_before = all_threads(server);
    // Written by the sleeper thread and read only after join(), so it needs no lock.
    double bare_ms = 0;
    std::thread sleeper([&] {
        const auto start = Clock::now();
        for (int i = 0; i < pauses; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(CAS));
        bare_ms = ms_since(start);
    });
    double wall_ms = 0;
    const bool ended = key_until_written(program, "3", wall_ms);
    // Read before join(), so that waiting for a slower sleeper adds nothing to the race's own
    // figures.
    const ThreadFigures main = main_thread(pid) - main_before;
    const ThreadFigures window = other_threads(pid) - window_before;
    const ThreadFigures served = all_threads(server) - server_before;
    // Joined on failure too: destroying a thread that is still joinable would end the harness.
    sleeper.join();
    if (!ended) return false;
    // For example, 1000 pauses with 5200 ms of race and 5100 ms of bare sleeps give a ratio of
    // about 1.02 and 100 us beyond per pause.
    figures.race_ratio.push_back(wall_ms / bare_ms);
    figures.beyond_us.push_back((wall_ms - bare_ms) * 1000 / pauses);
    figures.program_us.push_back((main.cpu_ns + window.cpu_ns) / 1000.0 / pauses);
    figures.server_us.push_back(served.cpu_ns / 1000.0 / pauses);
    figures.waits_per_pause.push_back(static_cast<double>(main.waits) / pauses);
    figures.race_wakeups.push_back(static_cast<double>(window.waits));
    return true;
}

bool clears(PtyProcess& program, pid_t server, RunFigures& figures) {
    const ThreadFigures server_before = all_threads(server);
    for (int i = 0; i < kClears; ++i) {
        double ms = 0;
        if (!key_until_written(program, "4", ms)) return false;
        figures.clear_ms.push_back(ms);
    }
    // The server fills the window after the program has handed the clear over.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Nanoseconds to milliseconds, shared among the clears: 20,000,000 ns over 5 clears is 4 ms
    // each.
    figures.server_clear_ms = (all_threads(server) - server_before).cpu_ns / 1e6 / kClears;
    return true;
}

// Keeps what was measured before the failure and adds only the reason.
RunFigures failed(RunFigures figures, const std::string& why) {
    figures.error = why;
    return figures;
}

}  // namespace

// Four sizes at three scales and the pinned one make 13 setups.
std::vector<Setup> all_setups() {
    const int sizes[][2] = {{1366, 768}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    std::vector<Setup> all;
    for (const auto& size : sizes)
        for (int scale = 1; scale <= 3; ++scale) all.push_back({size[0], size[1], scale, false});
    all.push_back({1366, 768, 1, true});
    return all;
}

std::string setup_name(const Setup& setup) {
    return std::to_string(setup.width) + "x" + std::to_string(setup.height) + " scale " +
           std::to_string(setup.scale) + (setup.pinned ? " on 2 cores" : "");
}

RunFigures run_program(const Setup& setup) {
    // Declared before the server, so that the server and the program inherit the narrowed mask,
    // and destroyed after both have gone.
    const TwoCores cores(setup.pinned);
    RunFigures figures;
    Xvfb server(setup.width, setup.height);
    if (!server.running()) return failed(figures, "cannot start Xvfb");

    // Each start but the last ends with key 9; the last one races.
    std::unique_ptr<PtyProcess> program;
    std::uint32_t started_at = 0;
    for (int i = 0; i < kStarts; ++i) {
        if (program && !quit(*program)) return failed(figures, "key 9 did not end the program");
        // Taken before the start, which makes it a lower bound for the program's seed.
        started_at = seed_clock();
        const auto start = Clock::now();
        program = start_program(setup, server);
        // The start-up time ends at the first sight of the word, when the rest of the menu may
        // still be on its way.
        if (!program->wait_for([&] { return program->output().find("menu") != std::string::npos; }))
            return failed(figures, "no menu");
        figures.startup_ms.push_back(ms_since(start));
    }
    // Menu text still arriving could otherwise be taken for the answer to the first key.
    if (!program->wait_for([&] { return menus_shown(*program) > 0; }))
        return failed(figures, "the first menu was not written whole");

    // The race's pauses follow from the seed, which Randomize took from the clock at the
    // start: read back, it must lie between the start and now.
    const pid_t pid = program->pid();
    const auto seed = read_global_u32(pid, "RandSeed");
    if (!seed) return failed(figures, "cannot read RandSeed in the program (stripped?)");
    if (*seed < started_at || *seed > seed_clock())
        return failed(figures, "RandSeed read back was not taken at the start");

    const ThreadFigures idle = other_threads(pid);
    std::this_thread::sleep_for(kAtTheMenu);
    figures.menu_wakeups = (other_threads(pid) - idle).waits;

    // Seeded once, before the first race, and used for all of them in the order they are run.
    std::mt19937 generator(*seed);
    for (int i = 0; i < kRaces; ++i) {
        const int pauses = race_pauses(generator);
        if (!race(*program, server.pid(), pauses, figures))
            return failed(figures, "a race did not end within 60 s");
    }
    if (!clears(*program, server.pid(), figures))
        return failed(figures, "key 4 did not bring the menu back");
    // The kernel's peak resident size, read before key 9 because the process's status goes with
    // it.
    figures.peak_kib = std::atol(status_field(pid, "VmHWM").c_str());
    if (!quit(*program)) return failed(figures, "key 9 did not end the program");
    return figures;
}

}  // namespace bench
