// The native Wayland window beside the X11 path through Xwayland, on one headless weston in
// the same run, as a user runs the program: start-up to the first menu line (the window has
// shown its first picture by then), and each race's wall time against as many bare 5 ms
// sleeps as it pauses, with its time on a core per pause, the program's and the compositor's
// (weston and its Xwayland together, whichever path draws).

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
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
#include "race/race.h"
#include "tests/support/pty_process.h"
#include "tests/support/weston.h"

namespace {

using bench::Clock;
using testing_support::PtyProcess;
using testing_support::Weston;

constexpr int kStarts = 10;
constexpr int kRaces = 3;

struct Path {
    const char* name;
    const char* window;  // --window
};

struct Figures {
    std::vector<double> startup_ms, race_ratio, program_us, compositor_us;
};

// The compositor's processes: weston and the Xwayland it started, once it has.
std::vector<pid_t> compositor(const Weston& weston) {
    std::vector<pid_t> pids{weston.pid()};
    DIR* proc = opendir("/proc");
    if (!proc) return pids;
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string ignored, name, state;
        pid_t parent = 0;
        if (stat >> ignored >> name >> state >> parent && parent == weston.pid() &&
            name == "(Xwayland)")
            pids.push_back(pid);
    }
    closedir(proc);
    return pids;
}

bench::ThreadFigures all_of(const std::vector<pid_t>& pids) {
    bench::ThreadFigures sum;
    for (const pid_t pid : pids) sum += bench::all_threads(pid);
    return sum;
}

std::unique_ptr<PtyProcess> start(const Path& path, const Weston& weston) {
    std::vector<std::string> env = weston.client_env();
    env.push_back("DISPLAY=" + weston.x_display());
    return std::make_unique<PtyProcess>(
        std::vector<std::string>{TRAKTORY_BINARY, "--window", path.window}, env);
}

// Key 3, timed until the program writes again, beside as many bare sleeps as it pauses.
bool race(PtyProcess& program, const std::vector<pid_t>& drawing, int pauses, Figures& figures) {
    const bench::ThreadFigures program_before = bench::all_threads(program.pid());
    const bench::ThreadFigures drawing_before = all_of(drawing);
    double bare_ms = 0;
    std::thread sleeper([&] {
        const auto begun = Clock::now();
        for (int i = 0; i < pauses; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(CAS));
        bare_ms = bench::ms_since(begun);
    });
    double wall_ms = 0;
    const bool ended = bench::key_until_written(program, "3", wall_ms);
    const auto used = bench::all_threads(program.pid()) - program_before;
    const auto drawn = all_of(drawing) - drawing_before;
    sleeper.join();
    if (!ended) return false;
    figures.race_ratio.push_back(wall_ms / bare_ms);
    figures.program_us.push_back(used.cpu_ns / 1000.0 / pauses);
    figures.compositor_us.push_back(drawn.cpu_ns / 1000.0 / pauses);
    return true;
}

// Why the path could not be measured, or "".
std::string measure(const Path& path, const Weston& weston, Figures& figures) {
    std::unique_ptr<PtyProcess> program;
    std::uint32_t started_at = 0;
    for (int i = 0; i < kStarts; ++i) {
        if (program && !bench::quit(*program)) return "key 9 did not end the program";
        started_at = bench::seed_clock();
        const auto begun = Clock::now();
        program = start(path, weston);
        if (!program->wait_for([&] { return program->output().find("menu") != std::string::npos; }))
            return "no menu: " + program->output();
        figures.startup_ms.push_back(bench::ms_since(begun));
    }
    if (!program->wait_for([&] { return menus_shown(*program) > 0; }))
        return "the first menu was not written whole";
    const auto seed = bench::read_global_u32(program->pid(), "RandSeed");
    if (!seed || *seed < started_at) return "cannot read the seed the program took";
    std::mt19937 generator(*seed);
    for (int i = 0; i < kRaces; ++i)
        if (!race(*program, compositor(weston), bench::race_pauses(generator), figures))
            return "a race did not end";
    return bench::quit(*program) ? "" : "key 9 did not end the program";
}

void print(const Path& path, const Figures& f) {
    const auto startup = bench::spread(f.startup_ms);
    std::printf(
        "%-28s start-up %.1f ms median (%.1f .. %.1f); race / bare sleeps %.4f; "
        "per pause: program %.0f us, compositor %.0f us on a core\n",
        path.name, startup.median, startup.min, startup.max, bench::spread(f.race_ratio).median,
        bench::spread(f.program_us).median, bench::spread(f.compositor_us).median);
}

}  // namespace

int main() {
    Weston weston(1366, 768, 1, {"--xwayland"});
    if (!weston.running() || weston.x_display().empty()) {
        std::fprintf(stderr, "cannot start weston with Xwayland\n");
        return 1;
    }
    std::printf("weston 1366 x 768, headless, pixman; %d starts and %d races each\n", kStarts,
                kRaces);
    // X11 first: Xwayland starts with its first client, and runs beside both paths after.
    const Path paths[] = {{"X11 through Xwayland", "x11"}, {"native Wayland window", "wayland"}};
    for (const Path& path : paths) {
        Figures figures;
        if (const std::string why = measure(path, weston, figures); !why.empty()) {
            std::fprintf(stderr, "%s: %s\n", path.name, why.c_str());
            return 1;
        }
        print(path, figures);
    }
    return 0;
}
