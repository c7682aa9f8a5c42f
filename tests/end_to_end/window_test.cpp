// The graphics window on a private X server: the drawing library's window, driven through
// the graph driver, pixel for pixel and repainted; the program's window repainted through a
// storm of exposures.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "graph/graph.h"
#include "graph/internal/window_backend.h"
#include "tests/support/examples.h"
#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

std::size_t differences(const std::vector<traktory::Rgb>& a, const std::vector<traktory::Rgb>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += !(a[i] == b[i]);
    return n;
}

struct Screen {
    int width, height;
    bool shared_memory;  // whether the server offers MIT-SHM
};

void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.width << " x " << s.height << (s.shared_memory ? "" : " without MIT-SHM");
}

class Window : public ::testing::TestWithParam<Screen> {};

TEST_P(Window, ShowsTheDrawingPixelForPixelAndRepaintsItself) {
    REQUIRE_XVFB();
    const auto [width, height, shared_memory] = GetParam();
    Xvfb server(width, height,
                shared_memory ? std::vector<std::string>{}
                              : std::vector<std::string>{"-extension", "MIT-SHM"});
    ASSERT_TRUE(server.running());
    PtyProcess driver({GRAPH_DRIVER}, {"DISPLAY=" + server.display()});
    ASSERT_TRUE(driver.wait_for_text("drawn")) << driver.screen().text();
    X11Client client(server.display());
    const auto window = client.find_window(traktory::kWindowTitle);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->wm_name, "Graph window application");
    EXPECT_EQ(window->res_name, "traktory");
    EXPECT_EQ(window->res_class, "Traktory");
    EXPECT_TRUE(window->closes_by_protocol);
    // Without a window manager the window covers the screen.
    EXPECT_EQ(window->width, width);
    EXPECT_EQ(window->height, height);
    const auto expected = offscreen(width, height, draw_examples);
    EXPECT_EQ(differences(client.pixels(window->id, width, height), expected), 0u);

    client.clear(window->id);
    EXPECT_TRUE(client.wait_for_pixels(window->id, width, height, expected));
    driver.send("\x04");
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, Window,
                         ::testing::Values(Screen{1366, 768, true}, Screen{1024, 600, true},
                                           Screen{1366, 768, false}, Screen{1080, 1920, true}),
                         [](const auto& info) {
                             const Screen& s = info.param;
                             return std::to_string(s.width) + "x" + std::to_string(s.height) +
                                    (s.shared_memory ? "" : "WithoutSharedMemory");
                         });

// Exposures arrive all the time while the race draws: the window thread repaints from the
// backing image under the same lock, and the picture comes out whole.
TEST(Window, RepaintsThroughAStormOfExposuresDuringARace) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    auto& t = program.terminal();
    const std::size_t race_start = t.output().size();
    t.send("3");
    // Strips of the track, where the tractors are drawn, exposed again and again until the
    // race is over and the menu is back.
    int strip = 0;
    ASSERT_TRUE(t.wait_for([&] {
        program.client().clear(program.window().id, (strip++ * 97) % 1200, 340, 200, 151);
        return t.output().find(kLastMenuLine, race_start) != std::string::npos;
    }));
    // The last exposures repainted: the picture stays the same for a moment.
    std::vector<traktory::Rgb> settled;
    EXPECT_TRUE(wait_patiently(
        [&] {
            const auto before = program.pixels();
            std::this_thread::sleep_for(stretched(std::chrono::milliseconds(100)));
            settled = program.pixels();
            return settled == before && !text_in_window(settled).empty();
        },
        [] {}, "the race's result, repainted", [] { return std::string("it went on changing"); },
        Where{}));
    program.client().clear(program.window().id);
    EXPECT_TRUE(program.shows(settled));
    quits_with_zero(program);
}

}  // namespace
