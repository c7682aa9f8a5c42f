// The graphics window on a private X server, driven through a small program.

#include <gtest/gtest.h>

#include <algorithm>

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
                                           Screen{1366, 768, false}));

TEST(Window, OpensMaximizedUnderAWindowManager) {
    REQUIRE_PROGRAMS("Xvfb", "openbox");
    Xvfb server(1024, 768);
    ASSERT_TRUE(server.running());
    PtyProcess manager({"/bin/sh", "-c", "exec openbox"}, {"DISPLAY=" + server.display()});
    X11Client client(server.display());
    ASSERT_TRUE(client.wait_for_window_manager());
    PtyProcess driver({GRAPH_DRIVER}, {"DISPLAY=" + server.display()});
    ASSERT_TRUE(driver.wait_for_text("drawn")) << driver.screen().text();
    const auto window = client.find_window(traktory::kWindowTitle);
    ASSERT_TRUE(window);
    const auto states = client.states(window->id);
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_MAXIMIZED_VERT"),
              states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_MAXIMIZED_HORZ"),
              states.end());
    // The frame takes its part of the screen; the client area is the surface.
    EXPECT_EQ(window->width, 1024);
    EXPECT_LT(window->height, 768);
    EXPECT_GT(window->height, 600);
    EXPECT_EQ(differences(client.pixels(window->id, window->width, window->height),
                          offscreen(window->width, window->height, draw_examples)),
              0u);
    driver.send("\x04");
    EXPECT_EQ(driver.wait_exit().code, 0);
}

TEST(Window, ClosedByTheUserLetsTheProgramDrawOn) {
    REQUIRE_XVFB();
    Xvfb server(800, 640);
    ASSERT_TRUE(server.running());
    PtyProcess driver({GRAPH_DRIVER}, {"DISPLAY=" + server.display()});
    ASSERT_TRUE(driver.wait_for_text("drawn"));
    X11Client client(server.display());
    const auto window = client.find_window(traktory::kWindowTitle);
    ASSERT_TRUE(window);
    client.request_close(window->id);
    for (int i = 0; i < 200 && client.window_exists(window->id); ++i) usleep(10000);
    EXPECT_FALSE(client.window_exists(window->id));
    driver.send("more\n");
    ASSERT_TRUE(driver.wait_for_text("drawn more"));
    driver.send("\x04");
    const auto status = driver.wait_exit();
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(driver.output().find("X Error"), std::string::npos) << driver.output();
    EXPECT_EQ(driver.output().find("XIO"), std::string::npos) << driver.output();
}

TEST(Window, WithoutADisplayTheFirstDrawingEndsTheProgram) {
    for (const char* display : {"DISPLAY=:9876", "DISPLAY="}) {
        PtyProcess driver({GRAPH_DRIVER}, {display});
        const auto status = driver.wait_exit();
        EXPECT_EQ(status.code, 1) << display;
        const std::string text = driver.screen().text();
        EXPECT_EQ(text.substr(text.find('\n') + 1),
                  "Window creation failed\n"
                  "Error: Not in graphics mode (use InitGraph and test GraphResult afterwards)\n")
            << display;
    }
}

}  // namespace

namespace {

using namespace testing_support;

// What each call draws is with the server before the program next writes to the console,
// and within a moment when it waits elsewhere.
class Handover : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_XVFB();
        ASSERT_TRUE(server.running());
        driver =
            std::make_unique<PtyProcess>(std::vector<std::string>{GRAPH_DRIVER},
                                         std::vector<std::string>{"DISPLAY=" + server.display()});
        ASSERT_TRUE(driver->wait_for_text("drawn"));
        client = std::make_unique<X11Client>(server.display());
        window = client->find_window(traktory::kWindowTitle);
        ASSERT_TRUE(window);
    }
    void TearDown() override {
        if (driver) driver->send("\x04");
    }
    // Gives the order and waits for its report; the picture is read at once after it.
    std::vector<traktory::Rgb> after(const std::string& order, int timeout_ms = 10000) {
        driver->send(order + "\n");
        EXPECT_TRUE(driver->wait_for_text("drawn " + order, timeout_ms)) << order;
        return client->pixels(window->id, 1366, 768);
    }

    Xvfb server{1366, 768};
    std::unique_ptr<PtyProcess> driver;
    std::unique_ptr<X11Client> client;
    std::optional<WindowInfo> window;
};

TEST_F(Handover, AStormOfCallsIsWholeWhenTheConsoleIsWritten) {
    EXPECT_EQ(after("storm"), offscreen(1366, 768, [] {
                  draw_examples();
                  draw_storm();
              }));
}

TEST_F(Handover, AWholeRaceEndsAsTheOffscreenRace) {
    EXPECT_EQ(after("race", 60000), offscreen(1366, 768, [] {
                  draw_examples();
                  draw_race();
              }));
}

TEST_F(Handover, ACallShowsWithinAMomentWhenTheProgramWaitsElsewhere) {
    driver->send("quiet\n");
    ASSERT_TRUE(driver->wait_for_text("drawn quiet"));
    // The window thread hands it over a millisecond after the call; a second is plenty.
    EXPECT_TRUE(client->wait_for_pixels(window->id, 1366, 768,
                                        offscreen(1366, 768,
                                                  [] {
                                                      draw_examples();
                                                      draw_quiet_bar();
                                                  }),
                                        1000));
}

}  // namespace
