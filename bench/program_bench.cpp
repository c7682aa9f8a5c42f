// Timed runs of the whole program that report figures: a race against the time it spends in
// its pauses, start-up to the first menu line, peak memory, and the cost of waiting at the
// menu.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crt.h"
#include "globals.h"
#include "graph.h"
#include "landscape.h"
#include "pty_process.h"
#include "race.h"
#include "system.h"
#include "xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::PtyProcess;
using testing_support::Xvfb;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int race_frames(std::uint32_t seed) {
    std::mt19937 generator(seed);
    auto step = [&] { return static_cast<std::int32_t>((std::uint64_t{6} * generator()) >> 32); };
    int frames = 0;
    for (std::int32_t x = 50, y = 50; x < 1266 && y < 1266; ++frames) {
        x += step();
        y += step();
    }
    return frames;
}

void race_against_pauses(const Xvfb& server) {
    setenv("DISPLAY", server.display().c_str(), 1);
    DetectGraph(GD, GM);
    InitGraph(GD, GM, "");
    OBLOHA();
    KOPCE();
    OKOLIE();
    std::vector<double> ratios, walls, pauses;
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        RandSeed = seed;
        auto start = Clock::now();
        PRETEKY();
        const double wall = ms_since(start);
        const int frames = race_frames(seed);
        start = Clock::now();
        for (int i = 0; i < frames; ++i) Delay(CAS);
        const double paused = ms_since(start);
        walls.push_back(wall);
        pauses.push_back(paused);
        ratios.push_back(wall / paused);
    }
    std::printf(
        "race with the window: %.1f ms wall, %.1f ms in its pauses alone: ratio %.4f "
        "(median of 5 races)\n",
        median(walls), median(pauses), median(ratios));
}

std::string proc_field(pid_t pid, const std::string& file, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0) return line.substr(name.size() + 1);
    return "";
}

long kib(const std::string& field) {
    return std::atol(field.c_str());
}

// User and system time of the whole process, in clock ticks.
long cpu_ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;
    long utime = 0, stime = 0;
    fields >> utime >> stime;
    return utime + stime;
}

// Context switches of all the process's threads: each is a wake-up.
long switches(pid_t pid) {
    long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(tasks)) {
        std::ifstream in(entry.path() / "status");
        std::string line;
        while (std::getline(in, line))
            if (line.find("ctxt_switches:") != std::string::npos)
                total += std::atol(line.substr(line.find(':') + 1).c_str());
    }
    return total;
}

void start_up_memory_and_idle(const Xvfb& server) {
    const std::vector<std::string> env{"DISPLAY=" + server.display()};
    std::vector<double> startups;
    for (int run = 0; run < 10; ++run) {
        const auto start = Clock::now();
        PtyProcess program({TRAKTORY_BINARY}, env);
        program.wait_for([&] { return program.output().find("menu") != std::string::npos; });
        startups.push_back(ms_since(start));
        program.send("9");
        program.wait_exit();
    }
    std::printf("start-up to the first menu line: %.1f ms median of 10 (%.1f .. %.1f)\n",
                median(startups), *std::min_element(startups.begin(), startups.end()),
                *std::max_element(startups.begin(), startups.end()));

    PtyProcess program({TRAKTORY_BINARY}, env);
    program.wait_for_text("9) koniec");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long ticks = cpu_ticks(program.pid());
    const long woken = switches(program.pid());
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long idle_ticks = cpu_ticks(program.pid()) - ticks;
    const long idle_wakeups = switches(program.pid()) - woken;
    std::printf("waiting at the menu for 5 s: %.0f ms of CPU, %ld wake-ups\n",
                idle_ticks * 1000.0 / sysconf(_SC_CLK_TCK), idle_wakeups);
    const long surface_kib = 1366L * 768 / 1024;
    std::printf("memory after start-up: peak %ld KiB resident (surface %ld KiB)\n",
                kib(proc_field(program.pid(), "status", "VmHWM")), surface_kib);
    program.send("3");
    const std::size_t before = program.output().size();
    program.wait_for(
        [&] { return program.output().find("9) koniec", before) != std::string::npos; }, 60000);
    std::printf("memory after a race: peak %ld KiB resident\n",
                kib(proc_field(program.pid(), "status", "VmHWM")));
    program.send("9");
    program.wait_exit();
}

}  // namespace

int main() {
    Xvfb server(1366, 768);
    if (!server.running()) {
        std::fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    start_up_memory_and_idle(server);
    race_against_pauses(server);
    return 0;
}
