// The whole picture in whatever window the desktop gives: the canvas is the client area the
// window manager settled on (a tile, a title bar and a panel through Xwayland), a chosen size
// shows whole and in its shape in a tile, and a window whose tile changes later is refitted.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "graph/graph.h"
#include "graph/internal/resample.h"
#include "graph/internal/window_backend.h"
#include "graph/offscreen.h"
#include "scene/landscape.h"
#include "tests/support/desktop.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/pty_process.h"
#include "tests/support/window_picture.h"
#include "tests/support/xwayland_desktop.h"

namespace {

using namespace testing_support;
using traktory::Rgb;

// Where a picture of this size shows in a client area: the largest of its shape that fits,
// centred.
struct Fit {
    int x, y, width, height;
};

Fit fit_of(int width, int height, int client_width, int client_height) {
    Fit fit{0, 0, client_width, height * client_width / width};
    if (fit.height > client_height) fit = {0, 0, width * client_height / height, client_height};
    fit.x = (client_width - fit.width) / 2;
    fit.y = (client_height - fit.height) / 2;
    return fit;
}

// The client area black, and the surface as drawn now resampled into the fit.
std::vector<Rgb> fitted_surface(const Fit& fit, int client_width, int client_height) {
    std::vector<Rgb> out(static_cast<std::size_t>(client_width) * client_height,
                         traktory::kDefaultPalette[0]);
    const auto picture = traktory::resampled(traktory::graph_surface(), fit.width, fit.height);
    for (int y = 0; y < fit.height; ++y)
        std::copy_n(picture.begin() + static_cast<std::ptrdiff_t>(y) * fit.width, fit.width,
                    out.begin() + static_cast<std::ptrdiff_t>(fit.y + y) * client_width + fit.x);
    return out;
}

// The sun's bounding box in a picture: the pixels more red than half, in the sky.
struct Box {
    int width = 0, height = 0;
};

Box sun_in(const std::vector<Rgb>& pixels, int width, int sky_height) {
    int left = width, right = -1, top = sky_height, bottom = -1;
    for (int y = 0; y < sky_height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<std::size_t>(y) * width + x].r >= 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right < 0 ? Box{} : Box{right - left + 1, bottom - top + 1};
}

// The program started on a desktop, from a pseudo-terminal of its own.
class Started {
  public:
    Started(const std::vector<std::string>& env, X11Client& client,
            const std::vector<std::string>& args)
        : client_(client) {
        std::vector<std::string> argv{TRAKTORY_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        process_ = std::make_unique<PtyProcess>(argv, env);
        if (process_->wait_for_text("9) koniec"))
            window_ = client.find_window(traktory::kWindowTitle);
    }
    bool started() const { return window_.has_value(); }
    // Types a menu key and waits until it has brought the menu back.
    bool press(const std::string& key) {
        const auto menus = [&] {
            std::size_t n = 0;
            for (auto at = process_->output().find("9) koniec"); at != std::string::npos;
                 at = process_->output().find("9) koniec", at + 1))
                ++n;
            return n;
        };
        const std::size_t before = menus();
        process_->send(key);
        return process_->wait_for([&] { return menus() > before; }, "the menu after " + key);
    }
    PtyProcess& terminal() { return *process_; }
    ::Window id() const { return window_->id; }
    // The client area's size now.
    std::pair<int, int> size() {
        const auto place = client_.place(window_->id);
        return place ? std::pair{place->width, place->height} : std::pair{0, 0};
    }
    // Waits until the window, in whatever size it has, shows what expected gives for it.
    bool shows(const std::function<std::vector<Rgb>(int, int)>& expected) {
        std::vector<Rgb> shown, wanted;
        int width = 0;
        return wait_patiently(
            [&] {
                const auto [w, h] = size();
                width = w;
                if (w == 0) return false;
                shown = client_.pixels(window_->id, w, h);
                wanted = expected(w, h);
                return shown == wanted;
            },
            [&] {
                process_->drain();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            },
            "the window to show the picture fitted to its size",
            [&] { return std::to_string(width) + " wide: " + difference(shown, wanted, width); },
            Where{});
    }

  private:
    X11Client& client_;
    std::unique_ptr<PtyProcess> process_;
    std::optional<WindowInfo> window_;
};

// The landscape drawn for a canvas of the window's size.
std::vector<Rgb> scene_of_its_size(int width, int height) {
    return offscreen(width, height, scene);
}

// A terminal in the left half of i3's screen: the program's window gets the right tile.
std::unique_ptr<PtyProcess> terminal_tile(Desktop& desktop) {
    auto xterm = std::make_unique<PtyProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "exec xterm -title terminal"}, desktop.env());
    return desktop.client().find_window("terminal") ? std::move(xterm) : nullptr;
}

// Without options the program draws for the tile i3 gives it, and the tile shows it all.
TEST(WindowFit, UnderI3TheCanvasIsTheTile) {
    REQUIRE_PROGRAMS("Xvfb", "i3", "xterm");
    Desktop desktop("i3", 1366, 768);
    ASSERT_TRUE(desktop.ready());
    const auto xterm = terminal_tile(desktop);
    ASSERT_TRUE(xterm);
    Started program(desktop.env(), desktop.client(), {});
    ASSERT_TRUE(program.started()) << program.terminal().shown();
    const auto [width, height] = program.size();
    EXPECT_LT(width, 1366 / 2 + 1);
    EXPECT_TRUE(program.shows(scene_of_its_size));
    program.terminal().send("9");
    EXPECT_EQ(program.terminal().wait_exit().code, 0);
}

// Weston maximizes an X window under its title bar, in the room its panel leaves, only once
// the window has shown: the program draws for that client area, which the screen shows
// whole.
TEST(WindowFit, ThroughXwaylandTheCanvasIsTheAreaTheCompositorGave) {
    REQUIRE_PROGRAMS("weston", "Xwayland", "weston-screenshooter");
    XwaylandDesktop desktop(1366, 768);
    ASSERT_TRUE(desktop.ready()) << desktop.log();
    Started program(desktop.env(), desktop.client(), {});
    ASSERT_TRUE(program.started()) << program.terminal().shown();
    const auto place = desktop.client().place(program.id());
    ASSERT_TRUE(place);
    EXPECT_LT(place->height, 768);
    const auto expected = offscreen(place->width, place->height, scene);
    EXPECT_TRUE(program.shows(scene_of_its_size));
    // The screen, as the compositor composes it, shows the same in the window's client area.
    std::vector<Rgb> shown;
    EXPECT_TRUE(wait_patiently(
        [&] {
            const auto screen = desktop.screenshot();
            if (!screen || place->x + place->width > screen->width ||
                place->y + place->height > screen->height)
                return false;
            shown.clear();
            for (int y = place->y; y < place->y + place->height; ++y)
                shown.insert(shown.end(),
                             screen->pixels.begin() +
                                 static_cast<std::ptrdiff_t>(y) * screen->width + place->x,
                             screen->pixels.begin() +
                                 static_cast<std::ptrdiff_t>(y) * screen->width + place->x +
                                 place->width);
            return shown == expected;
        },
        every(std::chrono::milliseconds(50)), "the screen to show the window's picture",
        [&] { return difference(shown, expected, place->width); }, Where{}));
}

// A chosen size in a tile of another shape: the whole picture at the largest size of its
// shape, centred, the rest black.
std::vector<Rgb> chosen_scene_fitted(int width, int height) {
    paint_scene(1366, 768);
    return fitted_surface(fit_of(1366, 768, width, height), width, height);
}

// With --size 1366x768 in i3's tile the whole race shows in its shape: the sun as round as
// drawn, the track and the finish strip whole, and the result after the race.
TEST(WindowFit, AChosenSizeInAnI3TileShowsWholeInItsShape) {
    REQUIRE_PROGRAMS("Xvfb", "i3", "xterm");
    Desktop desktop("i3", 1366, 768);
    ASSERT_TRUE(desktop.ready());
    const auto xterm = terminal_tile(desktop);
    ASSERT_TRUE(xterm);
    Started program(desktop.env(), desktop.client(), {"--size", "1366x768"});
    ASSERT_TRUE(program.started()) << program.terminal().shown();
    const auto size = program.size();
    const int width = size.first, height = size.second;
    ASSERT_LT(width, 1366);
    ASSERT_TRUE(program.shows(chosen_scene_fitted));

    // Above the track: the sun is the one thing there with red in it.
    const Fit fit = fit_of(1366, 768, width, height);
    const auto shown = desktop.client().pixels(program.id(), width, height);
    std::vector<Rgb> picture;
    for (int y = fit.y; y < fit.y + fit.height; ++y)
        picture.insert(picture.end(),
                       shown.begin() + static_cast<std::ptrdiff_t>(y) * width + fit.x,
                       shown.begin() + static_cast<std::ptrdiff_t>(y) * width + fit.x + fit.width);
    const Box sun = sun_in(picture, fit.width, fit.height * 340 / 768);
    const Box drawn = sun_in(offscreen(1366, 768, scene), 1366, 340);
    ASSERT_GT(sun.height, 0);
    EXPECT_LE(std::abs(sun.width * drawn.height - sun.height * drawn.width), drawn.height)
        << "the sun shows " << sun.width << " x " << sun.height << ", drawn " << drawn.width
        << " x " << drawn.height;

    ASSERT_TRUE(program.press("3"));
    const traktory::Resample resample(1366, 768, fit.width, fit.height);
    const traktory::Rect box = resample.target_area({600, 450, 951, 465});
    const auto after_race = desktop.client().pixels(program.id(), width, height);
    const auto shows_result = [&](const char* text) {
        paint_scene(1366, 768);
        write_result(text);
        const auto expected = fitted_surface(fit, width, height);
        for (int y = fit.y + box.top; y <= fit.y + box.bottom; ++y)
            for (int x = fit.x + box.left; x <= fit.x + box.right; ++x)
                if (after_race[static_cast<std::size_t>(y) * width + x] !=
                    expected[static_cast<std::size_t>(y) * width + x])
                    return false;
        return true;
    };
    EXPECT_TRUE(shows_result("fialovy traktor vyhral") || shows_result("cerveny traktor vyhral") ||
                shows_result("remiza"));
}

struct Retiling {
    const char* name;
    std::vector<std::string> args;
    bool terminal_first;  // the terminal's tile goes away after the start, else comes
};

void PrintTo(const Retiling& r, std::ostream* out) {
    *out << r.name;
}

class WindowFitRetiled : public ::testing::TestWithParam<Retiling> {};

// The window's tile changes after the start, as when the user closes or opens a terminal
// beside it: the canvas keeps its size and the whole picture is fitted to the new tile, in
// blocks where they fit (from the top left corner), else at the largest size of its shape,
// centred; a chosen size always so.
TEST_P(WindowFitRetiled, RefitsTheWholePictureToTheNewTile) {
    const Retiling& r = GetParam();
    REQUIRE_PROGRAMS("Xvfb", "i3", "xterm");
    Desktop desktop("i3", 1366, 768);
    ASSERT_TRUE(desktop.ready());
    auto xterm = r.terminal_first ? terminal_tile(desktop) : nullptr;
    ASSERT_EQ(xterm != nullptr, r.terminal_first);
    Started program(desktop.env(), desktop.client(), r.args);
    ASSERT_TRUE(program.started()) << program.terminal().shown();
    const bool chosen = !r.args.empty();
    const auto first = program.size();
    const int canvas_width = chosen ? 1366 : first.first;
    const int canvas_height = chosen ? 768 : first.second;
    if (r.terminal_first) {
        xterm.reset();
    } else {
        xterm = terminal_tile(desktop);
        ASSERT_TRUE(xterm);
    }
    ASSERT_TRUE(wait_patiently([&] { return program.size() != first; },
                               every(std::chrono::milliseconds(20)), "the tile to change",
                               [] { return std::string("it kept its size"); }, Where{}));
    EXPECT_TRUE(program.shows([&](int client_width, int client_height) {
        paint_scene(canvas_width, canvas_height);
        Fit fit = fit_of(canvas_width, canvas_height, client_width, client_height);
        if (!chosen && canvas_width <= client_width && canvas_height <= client_height)
            fit = {0, 0, canvas_width, canvas_height};
        return fitted_surface(fit, client_width, client_height);
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, WindowFitRetiled,
    ::testing::Values(Retiling{"MaximizedInALargerTile", {}, true},
                      Retiling{"MaximizedInASmallerTile", {}, false},
                      Retiling{"ChosenInALargerTile", {"--size", "1366x768"}, true},
                      Retiling{"ChosenInASmallerTile", {"--size", "1366x768"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
