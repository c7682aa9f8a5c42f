// The race in a web page against its pauses, run by bench/web_bench.mjs in headless
// Chromium: five races with fixed seeds, each timed against its frames x 5 ms, against the
// same number of Delay(5) alone, and of bare browser sleeps (emscripten_sleep(5), a 5 ms
// timeout of the browser) in the same page. Each race's figures go to the browser's console
// as one line of JSON.

#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <span>

#include "console/crt.h"
#include "graph/graph.h"
#include "race/race.h"
#include "runtime/system.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/race_outcomes.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
    traktory::init_console();
    std::int16_t driver, mode;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
    testing_support::scene();
    for (const auto& outcome : std::span(testing_support::kRaceOutcomes).first(5)) {
        RandSeed = outcome.seed;
        auto start = Clock::now();
        PRETEKY();
        const double race = ms_since(start);
        const int frames = outcome.frames;
        start = Clock::now();
        for (int i = 0; i < frames; ++i) Delay(CAS);
        const double delays = ms_since(start);
        start = Clock::now();
        for (int i = 0; i < frames; ++i) emscripten_sleep(CAS);
        const double sleeps = ms_since(start);
        emscripten_log(EM_LOG_CONSOLE,
                       "{\"seed\": %u, \"frames\": %d, \"race\": %.2f, \"delays\": %.2f, "
                       "\"sleeps\": %.2f}",
                       outcome.seed, frames, race, delays, sleeps);
    }
    Writeln("done");
    return 0;
}
