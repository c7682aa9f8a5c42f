// The cost of the drawing calls the program makes: on the offscreen surface alone, and with
// the real window on a private X server, and one race frame of 24 calls at two screen sizes.

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "platform/graph.h"
#include "platform/offscreen.h"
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
    SetColor(0);
    SetFillStyle(1, 6);
    for (auto _ : state) call();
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

// One frame of the race without its pause: both figures drawn, then erased.
void RaceFrame(benchmark::State& state) {
    const Target target{true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    if (!use(target, state)) return;
    std::int32_t x = 50;
    for (auto _ : state) {
        draw_tractor(x, kPurpleLane, kMagenta);
        draw_tractor(x + 3, kRedLane, kRed);
        erase_tractor(x, kPurpleLane);
        erase_tractor(x + 3, kRedLane);
        x = x < 1266 ? x + 2 : 50;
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
BENCHMARK(RaceFrame)
    ->ArgNames({"width", "height"})
    ->Args({1366, 768})
    ->Args({3840, 2160})
    ->UseRealTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
