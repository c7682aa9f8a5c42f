#include "graph/graph.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "graph/internal/raster.h"
#include "graph/internal/window_backend.h"
#include "graph/offscreen.h"
#include "runtime/system.h"

namespace traktory {
namespace {

constexpr std::int16_t kDriver = 1;
constexpr std::uint16_t kLastFillPattern = 12;
constexpr std::uint16_t kMaxBuiltinSize = 10;

// What the drawing calls set and read; InitGraph starts it afresh.
struct DrawingState {
    bool active = false;
    std::int16_t result = grOk;
    std::uint8_t colour = kWhite;
    std::uint8_t background = kBlack;
    std::uint16_t fill_pattern = kSolidFill;
    std::uint8_t fill_colour = 255;
    TextStyle text;
};

// Everything the graphics library keeps between calls, in one place.
struct GraphSession {
    DrawingState drawing;
    WindowChoice choice;  // as choose_window set it, for the next InitGraph
    // The picture, and the window that shows it: none before InitGraph, after one that
    // failed, or for a picture drawn offscreen.
    Canvas canvas;
    std::unique_ptr<Window> window;
    std::vector<Rect> rows;  // those of the last ellipse of one colour, kept for their memory
};

GraphSession session;

void close_window_at_exit() {
    session.window.reset();
}

// The hand-over: before the program waits or writes to the console, what it drew reaches the
// screen. The console calls it through runtime's before_waiting().
void hand_over_picture() {
    std::lock_guard guard(session.canvas.lock);
    if (session.window) session.window->flush();
}

void reset_drawing() {
    session.drawing = DrawingState{};
    session.drawing.active = true;
}

void require_graphics() {
    if (!session.drawing.active)
        fail(kExitNoGraphics,
             "Error: Not in graphics mode (use InitGraph and test GraphResult afterwards)");
}

// Paints under the canvas lock and, where something changed, has present tell the window
// what.
template <typename Paint, typename Present>
void draw_and_present(Paint paint, Present present) {
    require_graphics();
    std::lock_guard guard(session.canvas.lock);
    const Rect changed = paint(session.canvas.surface);
    if (session.window && !changed.empty()) present(*session.window, changed);
}

// The same for a change shown as its rectangle; fill: the one colour the rectangle was
// filled with, if it was.
template <typename Paint>
void draw(Paint paint, std::optional<std::uint8_t> fill = std::nullopt) {
    draw_and_present(paint, [&](Window& window, Rect changed) { window.present(changed, fill); });
}

std::uint8_t fill_colour() {
    return session.drawing.fill_pattern == kEmptyFill ? session.drawing.background
                                                      : session.drawing.fill_colour;
}

}  // namespace

void choose_window(const WindowChoice& chosen) {
    session.choice = chosen;
}

void describe_picture(std::string_view label, std::string_view news) {
    if (session.window) session.window->describe(label, news);
}

void init_offscreen_graph(int width, int height) {
    session.window.reset();
    session.canvas.surface = Surface(width, height);
    reset_drawing();
}

const Surface& graph_surface() {
    return session.canvas.surface;
}

}  // namespace traktory

using namespace traktory;

namespace {

// Which window the desktop offers the larger picture in. A detection without the thread or the
// memory it needs (under a low ulimit -v, say) picks the maximized one, whose opening then says
// what was missing.
WindowMode detected_mode(const WindowChoice& choice) {
    try {
        return detect_window_mode(choice);
    } catch (const std::exception&) {
        return WindowMode::maximized;
    }
}

}  // namespace

void DetectGraph(std::int16_t& driver, std::int16_t& mode) {
    driver = kDriver;
    const WindowMode detected =
        session.choice.width > 0 ? WindowMode::chosen : detected_mode(session.choice);
    mode = static_cast<std::int16_t>(detected);
}

// Font files are never read: the built-in font serves every text, so the path is unused.
void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view /*path*/) {
    // Once, at the first InitGraph: the hand-over before every wait, the window's end at exit.
    static const bool registered =
        (on_before_waiting(hand_over_picture),
         give_back(Taken::window, {.at_exit = close_window_at_exit}), true);
    (void)registered;
    session.window.reset();
    session.drawing.active = false;
    WindowMode wanted = WindowMode::maximized;
    for (WindowMode known : {WindowMode::screen, WindowMode::chosen})
        if (mode == static_cast<std::int16_t>(known)) wanted = known;
    session.window = open_window(wanted, session.choice, session.canvas);
    if (!session.window) {
        session.drawing.result = grError;
        return;
    }
    driver = kDriver;
    reset_drawing();
}

std::int16_t GraphResult() {
    const std::int16_t result = session.drawing.result;
    session.drawing.result = grOk;
    return result;
}

std::int16_t GetMaxX() {
    return static_cast<std::int16_t>(session.canvas.surface.width - 1);
}
std::int16_t GetMaxY() {
    return static_cast<std::int16_t>(session.canvas.surface.height - 1);
}

void ClearDevice() {
    draw([](Surface& s) { return fill_rect(s, s.bounds(), session.drawing.background); },
         session.drawing.background);
}

void SetColor(std::uint16_t colour) {
    session.drawing.colour = static_cast<std::uint8_t>(colour);
}

void SetFillStyle(std::uint16_t pattern, std::uint16_t colour) {
    if (pattern > kLastFillPattern || colour > 255) {
        session.drawing.result = grError;
        return;
    }
    session.drawing.fill_pattern = pattern;
    session.drawing.fill_colour = static_cast<std::uint8_t>(colour);
}

void Bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    const Rect area{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    draw([&](Surface& s) { return fill_rect(s, area, fill_colour()); }, fill_colour());
}

// An ellipse of one colour is rows of it, which the window may have drawn without pixels.
void FillEllipse(std::int16_t x, std::int16_t y, std::uint16_t rx, std::uint16_t ry) {
    const std::uint8_t border = session.drawing.colour, fill = fill_colour();
    if (border != fill) {
        draw([&](Surface& s) { return fill_ellipse(s, x, y, rx, ry, border, fill); });
        return;
    }
    draw_and_present([&](Surface& s) { return fill_ellipse(s, x, y, rx, ry, fill, fill); },
                     [&](Window& window, Rect changed) {
                         ellipse_rows(session.canvas.surface, x, y, rx, ry, session.rows);
                         window.present_rows(changed, fill, session.rows);
                     });
}

void SetTextStyle(std::uint16_t /*font*/, std::uint16_t direction, std::uint16_t size) {
    session.drawing.text.direction =
        direction == kVertical ? TextDirection::vertical : TextDirection::horizontal;
    session.drawing.text.size = std::clamp<int>(size, 1, kMaxBuiltinSize);
}

void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text) {
    draw([&](Surface& s) {
        return draw_text(s, x, y, text, session.drawing.text, session.drawing.colour);
    });
}
