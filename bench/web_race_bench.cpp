// The race in a web page against its pauses, run by bench/web_bench.mjs in headless
// Chromium: five races with fixed seeds, each timed against as many bare 5 ms timeouts of the
// browser chained in a worker beside it at the same time, under the same load; then against
// its frames x 5 ms, the same number of Delay(5) alone, and of bare sleeps in the page
// (emscripten_sleep(5), a 5 ms timeout of the browser) after it. Each race's figures go to the
// browser's console as one line of JSON.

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

// A worker that, on a number, chains that many 5 ms timeouts and answers with the
// milliseconds they took; started ahead, so that its own start-up is not timed.
EM_JS(void, start_sleeper, (), {
    const code = 'onmessage = async (message) => {' + '  const start = performance.now();' +
                 '  for (let i = 0; i < message.data; ++i)' +
                 '    await new Promise((resolve) => setTimeout(resolve, 5));' +
                 '  postMessage(performance.now() - start);' + '};';
    globalThis.sleeper = new Worker(URL.createObjectURL(new Blob([code])));
    // A function, not an arrow: the formatter would split the arrow's "=>" in C++ source.
    globalThis.sleeper.onmessage = function(message) {
        globalThis.sleptMs = message.data;
    };
});
EM_JS(void, sleep_beside, (int timeouts), {
    globalThis.sleptMs = -1;
    globalThis.sleeper.postMessage(timeouts);
});
EM_JS(double, slept_ms, (), { return globalThis.sleptMs; });

}  // namespace

int main() {
    traktory::init_console();
    std::int16_t driver, mode;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
    testing_support::scene();
    start_sleeper();
    for (const auto& outcome : std::span(testing_support::kRaceOutcomes).first(5)) {
        RandSeed = outcome.seed;
        const int frames = outcome.frames;
        sleep_beside(frames);
        auto start = Clock::now();
        PRETEKY();
        const double race = ms_since(start);
        while (slept_ms() < 0) emscripten_sleep(CAS);
        const double beside = slept_ms();
        start = Clock::now();
        for (int i = 0; i < frames; ++i) Delay(CAS);
        const double delays = ms_since(start);
        start = Clock::now();
        for (int i = 0; i < frames; ++i) emscripten_sleep(CAS);
        const double sleeps = ms_since(start);
        emscripten_log(EM_LOG_CONSOLE,
                       "{\"seed\": %u, \"frames\": %d, \"race\": %.2f, \"beside\": %.2f, "
                       "\"delays\": %.2f, \"sleeps\": %.2f}",
                       outcome.seed, frames, race, beside, delays, sleeps);
    }
    Writeln("done");
    return 0;
}
