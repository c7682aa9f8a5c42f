#include "graph/graph.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "graph/internal/raster.h"
#include "graph/internal/window_backend.h"
#include "graph/offscreen.h"
#include "runtime/system.h"

namespace traktory {
namespace {

constexpr std::int16_t kDriver = 1;
constexpr std::uint16_t kLastFillPattern = 12;
constexpr std::uint16_t kMaxBuiltinSize = 10;

struct GraphState {
    bool active = false;
    std::int16_t result = grOk;
    std::uint8_t colour = kWhite;
    std::uint8_t background = kBlack;
    std::uint16_t fill_pattern = kSolidFill;
    std::uint8_t fill_colour = 255;
    TextStyle text;
};

GraphState state;
WindowChoice choice;
Canvas canvas;
std::unique_ptr<Window> window;

void close_window_at_exit() {
    window.reset();
}

// Before the program waits or writes to the console, what it drew reaches the screen.
void flush_window() {
    std::lock_guard guard(canvas.lock);
    if (window) window->flush();
}

void reset_state() {
    state = GraphState{};
    state.active = true;
}

void require_graphics() {
    if (!state.active)
        fail(kExitNoGraphics,
             "Error: Not in graphics mode (use InitGraph and test GraphResult afterwards)");
}

// Paints under the canvas lock and has the window show what changed; fill: the one colour
// the changed rectangle was filled with, if it was.
template <typename Paint>
void draw(Paint paint, std::optional<std::uint8_t> fill = std::nullopt) {
    require_graphics();
    std::lock_guard guard(canvas.lock);
    const Rect changed = paint(canvas.surface);
    if (window && !changed.empty()) window->present(changed, fill);
}

std::uint8_t fill_colour() {
    return state.fill_pattern == kEmptyFill ? state.background : state.fill_colour;
}

}  // namespace

void choose_window(const WindowChoice& chosen) {
    choice = chosen;
}

void describe_picture(std::string_view label, std::string_view news) {
    if (window) window->describe(label, news);
}

void init_offscreen_graph(int width, int height) {
    window.reset();
    canvas.surface = Surface(width, height);
    reset_state();
}

const Surface& graph_surface() {
    return canvas.surface;
}

}  // namespace traktory

using namespace traktory;

void DetectGraph(std::int16_t& driver, std::int16_t& mode) {
    driver = kDriver;
    const WindowMode detected = choice.width > 0 ? WindowMode::chosen : detect_window_mode();
    mode = static_cast<std::int16_t>(detected);
}

// Font files are never read: the built-in font serves every text, so the path is unused.
void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view /*path*/) {
    static const bool registered =
        (on_before_waiting(flush_window),
         give_back(Taken::window, {.at_exit = close_window_at_exit}), true);
    (void)registered;
    window.reset();
    state.active = false;
    WindowMode wanted = WindowMode::maximized;
    for (WindowMode known : {WindowMode::screen, WindowMode::chosen})
        if (mode == static_cast<std::int16_t>(known)) wanted = known;
    window = open_window(wanted, choice, canvas);
    if (!window) {
        state.result = grError;
        return;
    }
    driver = kDriver;
    reset_state();
}

std::int16_t GraphResult() {
    const std::int16_t result = state.result;
    state.result = grOk;
    return result;
}

std::int16_t GetMaxX() {
    return static_cast<std::int16_t>(canvas.surface.width - 1);
}
std::int16_t GetMaxY() {
    return static_cast<std::int16_t>(canvas.surface.height - 1);
}

void ClearDevice() {
    draw([](Surface& s) { return fill_rect(s, s.bounds(), state.background); }, state.background);
}

void SetColor(std::uint16_t colour) {
    state.colour = static_cast<std::uint8_t>(colour);
}

void SetFillStyle(std::uint16_t pattern, std::uint16_t colour) {
    if (pattern > kLastFillPattern || colour > 255) {
        state.result = grError;
        return;
    }
    state.fill_pattern = pattern;
    state.fill_colour = static_cast<std::uint8_t>(colour);
}

void Bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    const Rect area{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    draw([&](Surface& s) { return fill_rect(s, area, fill_colour()); }, fill_colour());
}

void FillEllipse(std::int16_t x, std::int16_t y, std::uint16_t rx, std::uint16_t ry) {
    draw([&](Surface& s) { return fill_ellipse(s, x, y, rx, ry, state.colour, fill_colour()); });
}

void SetTextStyle(std::uint16_t /*font*/, std::uint16_t direction, std::uint16_t size) {
    state.text.direction =
        direction == kVertical ? TextDirection::vertical : TextDirection::horizontal;
    state.text.size = std::clamp<int>(size, 1, kMaxBuiltinSize);
}

void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text) {
    draw([&](Surface& s) { return draw_text(s, x, y, text, state.text, state.colour); });
}
