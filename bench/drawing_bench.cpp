// The cost of the drawing calls the program makes: on the offscreen surface alone, and with
// the real window on a private X server, and one race frame of 24 calls at two screen sizes.

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>

#include "console/crt.h"
#include "graph/graph.h"
#include "graph/offscreen.h"
#include "runtime/system.h"
#include "scene/tractor.h"
#include "tests/support/xvfb.h"

namespace {

using testing_support::Xvfb;

// Where the calls draw: no window (width and height of the surface), or a window that
// covers a private X server's screen of that size.
struct Target {
    bool window;
    int width, height;
    bool operator<(const Target& o) const {
        return std::tie(window, width, height) < std::tie(o.window, o.width, o.height);
    }
};

bool use(const Target& target, benchmark::State& state) {
    static std::map<Target, std::unique_ptr<Xvfb>> servers;
    static std::optional<Target> current;
    if (current && !(*current < target) && !(target < *current)) return true;
    if (!target.window) {
        traktory::init_offscreen_graph(target.width, target.height);
    } else {
        auto& server = servers[target];
        if (!server) server = std::make_unique<Xvfb>(target.width, target.height);
        if (!server->running()) {
            state.SkipWithError("cannot start Xvfb");
            return false;
        }
        setenv("DISPLAY", server->display().c_str(), 1);
        std::int16_t driver, mode;
        DetectGraph(driver, mode);
        InitGraph(driver, mode, "");
        if (GraphResult() != grOk) {
            state.SkipWithError("cannot open the window");
            return false;
        }
    }
    current = target;
    return true;
}

template <typename Call>
void measure(benchmark::State& state, Call call) {
    const Target target{state.range(0) != 0, 1366, 768};
    if (!use(target, state)) return;
    SetColor(kBlack);
    SetFillStyle(kSolidFill, kBrown);
    // One hand-over per call, so that each iteration is a call made visible.
    for (auto _ : state) {
        call();
        traktory::before_waiting();
    }
}

void BarTractorBlock(benchmark::State& s) {
    measure(s, [] { Bar(500, 345, 530, 405); });
}
void BarExhaust(benchmark::State& s) {
    measure(s, [] { Bar(560, 379, 562, 350); });
}
void BarTrack(benchmark::State& s) {
    measure(s, [] { Bar(0, 340, 1335, 490); });
}
void EllipseFrontWheel(benchmark::State& s) {
    measure(s, [] { FillEllipse(505, 405, 10, 10); });
}
void EllipseRearWheel(benchmark::State& s) {
    measure(s, [] { FillEllipse(470, 400, 15, 15); });
}
void EllipseSun(benchmark::State& s) {
    measure(s, [] { FillEllipse(45, 220, 45, 45); });
}
void EllipseHill(benchmark::State& s) {
    measure(s, [] { FillEllipse(250, 360, 35, 150); });
}
void TextLabel(benchmark::State& s) {
    SetTextStyle(2, 1, 2);
    measure(s, [] { OutTextXY(1355, 383, "Ciel"); });
}
void TextResult(benchmark::State& s) {
    SetTextStyle(2, 0, 2);
    measure(s, [] { OutTextXY(600, 450, "fialovy traktor vyhral"); });
}

// The tractor figure's six shapes, each handed to the server on its own: the path before
// drawing was batched, kept as the baseline.
void figure_per_call(std::int32_t x0, std::int32_t top, std::uint16_t body, bool erase) {
    const std::uint16_t wheels = erase ? kBrown : kBlack, window = erase ? kBrown : kBlue,
                        exhaust = erase ? kBrown : kLightGrey;
    auto shown = [] { traktory::before_waiting(); };
    SetFillStyle(kSolidFill, body);
    Bar(x0, top, x0 + 30, top + 60), shown();
    SetFillStyle(kSolidFill, body);
    Bar(x0 + 30, top + 35, x0 + 70, top + 60), shown();
    SetColor(wheels);
    SetFillStyle(kSolidFill, wheels);
    FillEllipse(x0 + 55, top + 60, 10, 10), shown();
    SetColor(wheels);
    SetFillStyle(kSolidFill, wheels);
    FillEllipse(x0 + 20, top + 55, 15, 15), shown();
    SetFillStyle(kSolidFill, window);
    Bar(x0 + 10, top + 5, x0 + 25, top + 35), shown();
    SetFillStyle(kSolidFill, exhaust);
    Bar(x0 + 60, top + 34, x0 + 62, top + 5), shown();
}

// One frame of the race without its pause: both figures drawn, then erased, and handed to
// the server as Delay does; per_call: each of the 24 calls handed over on its own.
void frame(std::int32_t& x, bool per_call) {
    if (per_call) {
        figure_per_call(x, kPurpleLane, kMagenta, false);
        figure_per_call(x + 3, kRedLane, kRed, false);
        figure_per_call(x, kPurpleLane, kBrown, true);
        figure_per_call(x + 3, kRedLane, kBrown, true);
    } else {
        draw_tractor(x, kPurpleLane, kMagenta);
        draw_tractor(x + 3, kRedLane, kRed);
        erase_tractor(x, kPurpleLane);
        erase_tractor(x + 3, kRedLane);
        traktory::before_waiting();
    }
    x = x < 1266 ? x + 2 : 50;
}

// Back to back, at a screen size; state.range(2): 1 for the per-call path.
void RaceFrame(benchmark::State& state) {
    const Target target{true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    if (!use(target, state)) return;
    std::int32_t x = 50;
    for (auto _ : state) frame(x, state.range(2) != 0);
}

// As in the race: the frame's calls after Delay(5), whose hand-over of the frame before
// counts within the pause (the per-call path hands each call over itself). Only the calls
// are timed.
void RaceFrameAfterPause(benchmark::State& state) {
    const Target target{true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    if (!use(target, state)) return;
    const bool per_call = state.range(2) != 0;
    std::int32_t x = 50;
    for (auto _ : state) {
        Delay(5);
        const auto start = std::chrono::steady_clock::now();
        if (per_call) {
            frame(x, true);
        } else {
            draw_tractor(x, kPurpleLane, kMagenta);
            draw_tractor(x + 3, kRedLane, kRed);
            erase_tractor(x, kPurpleLane);
            erase_tractor(x + 3, kRedLane);
            x = x < 1266 ? x + 2 : 50;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The hand-over of a race frame drawn after a bare 5 ms sleep, as Delay starts with it: the
// conversion of the lanes into memory the sleep has let go cold, the request and the flush.
void HandOverAfterPause(benchmark::State& state) {
    const Target target{true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    if (!use(target, state)) return;
    std::int32_t x = 50;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        draw_tractor(x, kPurpleLane, kMagenta);
        draw_tractor(x + 3, kRedLane, kRed);
        erase_tractor(x, kPurpleLane);
        erase_tractor(x + 3, kRedLane);
        x = x < 1266 ? x + 2 : 50;
        const auto start = std::chrono::steady_clock::now();
        traktory::before_waiting();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The whole surface cleared and handed over.
void ClearWholeScreen(benchmark::State& state) {
    const Target target{true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    if (!use(target, state)) return;
    for (auto _ : state) {
        ClearDevice();
        traktory::before_waiting();
    }
}

// The least a call that shows its change at once can cost: one tiny request, flushed.
void FlushOneRequest(benchmark::State& state) {
    Xvfb server(1366, 768);
    Display* display = XOpenDisplay(server.display().c_str());
    if (!display) {
        state.SkipWithError("cannot open the display");
        return;
    }
    for (auto _ : state) {
        XNoOp(display);
        XFlush(display);
    }
    XCloseDisplay(display);
}
BENCHMARK(FlushOneRequest)->UseRealTime()->Unit(benchmark::kMicrosecond);

#define DRAWING_CALL(name) \
    BENCHMARK(name)->ArgName("window")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond)

DRAWING_CALL(BarTractorBlock);
DRAWING_CALL(BarExhaust);
DRAWING_CALL(BarTrack);
DRAWING_CALL(EllipseFrontWheel);
DRAWING_CALL(EllipseRearWheel);
DRAWING_CALL(EllipseSun);
DRAWING_CALL(EllipseHill);
DRAWING_CALL(TextLabel);
DRAWING_CALL(TextResult);
// Screen sizes: the laptop the landscape was drawn for, full HD, 4K.
void sizes(benchmark::internal::Benchmark* b, bool with_path) {
    for (const auto& [w, h] : {std::pair{1366, 768}, std::pair{1920, 1080}, std::pair{3840, 2160}})
        for (int per_call : {0, 1})
            if (with_path || per_call == 0) b->Args({w, h, per_call});
}
BENCHMARK(RaceFrame)
    ->ArgNames({"width", "height", "per_call"})
    ->Apply([](auto* b) { sizes(b, true); }) -> UseRealTime() -> Repetitions(5)
        -> ReportAggregatesOnly(true) -> Unit(benchmark::kMicrosecond);
BENCHMARK(RaceFrameAfterPause)
    ->ArgNames({"width", "height", "per_call"})
    ->Apply([](auto* b) { sizes(b, true); }) -> UseManualTime() -> Iterations(400) -> Repetitions(5)
        -> ReportAggregatesOnly(true) -> Unit(benchmark::kMicrosecond);
BENCHMARK(HandOverAfterPause)
    ->ArgNames({"width", "height", "per_call"})
    ->Apply([](auto* b) { sizes(b, false); }) -> UseManualTime() -> Iterations(400)
        -> Repetitions(5) -> ReportAggregatesOnly(true) -> Unit(benchmark::kMicrosecond);
BENCHMARK(ClearWholeScreen)
    ->ArgNames({"width", "height", "per_call"})
    ->Apply([](auto* b) { sizes(b, false); }) -> UseRealTime() -> Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
