// The race of the Windows build against its own platform's pauses, run under wine by
// `make bench`: five races with the fixed seeds of the tests, drawn offscreen, each beside a
// thread that sleeps as many bare 5 ms sleeps of the system at the same time; then as many
// Delay(5) alone. Each pause is timed on its own, and the shortest of each kind is reported,
// since a pause must never end before its deadline.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <span>
#include <thread>
#include <vector>

#include "console/crt.h"
#include "graph/offscreen.h"
#include "race/race.h"
#include "runtime/system.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/race_outcomes.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each of the calls timed: the whole, and the shortest of them.
template <typename Pause>
std::pair<double, double> timed(int count, Pause pause) {
    double shortest = 1e9;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        const auto one = Clock::now();
        pause();
        shortest = std::min(shortest, ms_since(one));
    }
    return {ms_since(start), shortest};
}

}  // namespace

int main() {
    traktory::init_offscreen_graph(1366, 768);
    testing_support::scene();
    std::vector<double> to_sleeps, to_delays, sleeps_to_nominal;
    double shortest_sleep = 1e9, shortest_delay = 1e9;
    for (const auto& outcome : std::span(testing_support::kRaceOutcomes).first(5)) {
        RandSeed = outcome.seed;
        const int frames = outcome.frames;
        std::pair<double, double> sleeps;
        std::thread sleeper([&] {
            sleeps =
                timed(frames, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
        });
        const auto start = Clock::now();
        PRETEKY();
        const double race = ms_since(start);
        sleeper.join();
        const auto delays = timed(frames, [] { Delay(CAS); });
        to_sleeps.push_back(race / sleeps.first);
        to_delays.push_back(race / delays.first);
        sleeps_to_nominal.push_back(sleeps.first / (frames * CAS));
        shortest_sleep = std::min(shortest_sleep, sleeps.second);
        shortest_delay = std::min(shortest_delay, delays.second);
    }
    std::printf(
        "the Windows build's race, offscreen (median of 5 races): race / bare 5 ms sleeps "
        "beside it %.4f, race / Delay(5) alone %.4f, bare sleeps / (frames x 5 ms) %.4f\n"
        "  shortest pause: a bare 5 ms sleep %.3f ms, a Delay(5) %.3f ms (%s)\n",
        median(to_sleeps), median(to_delays), median(sleeps_to_nominal), shortest_sleep,
        shortest_delay, shortest_delay >= CAS ? "pass: never short" : "miss: ended early");
    return 0;
}
