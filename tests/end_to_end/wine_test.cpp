// The Windows build under wine: its window on a private X server, its console in tmux
// (wine's console speaks to a terminal with more escape sequences than a test should parse).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "graph/graph.h"
#include "graph/internal/window_backend.h"
#include "graph/offscreen.h"
#include "scene/tractor.h"
#include "tests/support/program_under_test.h"
#include "tests/support/tmux.h"

namespace {

using namespace testing_support;

// The Windows build started under wine in tmux, its window on a private X server.
class Wine : public ::testing::Test {
  protected:
    // Starts the program with the arguments and waits for its menu.
    void start(const std::string& args = "") {
        const char* exe = std::getenv("TRAKTORY_WINDOWS_EXE");
        if (!exe || !*exe)
            GTEST_SKIP() << "set TRAKTORY_WINDOWS_EXE (make windows-test) to run this";
        REQUIRE_PROGRAMS("Xvfb", "wine", "tmux");
        ASSERT_TRUE(server.running());
        (void)std::remove(status_file.c_str());  // an earlier run's; none there is as good
        terminal =
            std::make_unique<Tmux>("DISPLAY=" + server.display() + " WINEDEBUG=-all wine " +
                                   quoted(exe) + " " + args + "; echo $? > " + quoted(status_file));
        // A first start of wine sets up its prefix, which takes a while.
        ASSERT_TRUE(terminal->wait_for(menu_at_top)) << terminal->rows()[0];
    }

    // The program's exit code once it has ended, or "".
    std::string exit_code() {
        std::string status;
        wait_patiently([&] { return static_cast<bool>(std::ifstream(status_file) >> status); },
                       every(std::chrono::milliseconds(50)), "the exit code's file",
                       [] { return std::string("there was none"); },
                       std::source_location::current());
        return status;
    }

    Xvfb server{1366, 768};
    const std::string status_file = testing::TempDir() + "traktory-wine-exit";
    std::unique_ptr<Tmux> terminal;
};

TEST_F(Wine, TheWindowsBuildShowsTheSamePicturesAndMenu) {
    start();
    if (IsSkipped() || HasFatalFailure()) return;
    X11Client client(server.display());
    const auto window = client.find_window(traktory::kWindowTitle);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->wm_name, traktory::kWindowTitle);
    EXPECT_EQ(window->width, 1366);
    auto shows = [&](void (*draw)()) {
        const auto expected = offscreen(window->width, window->height, draw);
        std::vector<traktory::Rgb> seen;
        int rows = 0;
        return wait_patiently(
            [&] {
                seen = client.visible_pixels(window->id, window->width, window->height, rows);
                return rows > 0 && std::equal(seen.begin(), seen.end(), expected.begin());
            },
            every(std::chrono::milliseconds(50)), "the window's visible rows",
            [&] {
                seen.resize(expected.size());
                return difference(seen, expected, window->width) + " (" + std::to_string(rows) +
                       " rows on the screen)";
            },
            std::source_location::current());
    };
    EXPECT_TRUE(shows(scene));

    terminal->type("4");
    EXPECT_TRUE(shows([] { ClearDevice(); }));
    terminal->type("12");
    EXPECT_TRUE(shows([] {
        ClearDevice();
        PRVYTRAKTOR();
        DRUHYTRAKTOR();
    }));
    terminal->type("3");
    std::string result;
    EXPECT_TRUE(wait_patiently(
        [&] {
            int rows = 0;
            result = text_in_window(
                client.visible_pixels(window->id, window->width, window->height, rows),
                window->width);
            return !result.empty();
        },
        every(std::chrono::milliseconds(50)), "the race's result in the window",
        [] { return std::string("none was written"); }, std::source_location::current()));
    ASSERT_TRUE(terminal->wait_for(menu_at_top));

    // The console never runs ahead of the picture: once "Nespravna volba" shows, the window
    // shows what key 4 cleared, read once.
    terminal->type("45");
    ASSERT_TRUE(terminal->wait_for([](const auto& r) { return r[6] == "Nespravna volba"; }));
    int rows = 0;
    const auto cleared = client.visible_pixels(window->id, window->width, window->height, rows);
    const auto expected = offscreen(window->width, window->height, [] { ClearDevice(); });
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(std::equal(cleared.begin(), cleared.end(), expected.begin()));
    terminal->press("Enter");
    ASSERT_TRUE(terminal->wait_for(menu_at_top));
    terminal->press("Up");
    ASSERT_TRUE(
        terminal->wait_for([](const auto& r) { return r[6] == "Nespravna volba" && r[7] == "H"; }));
    terminal->press("Enter");
    ASSERT_TRUE(terminal->wait_for(menu_at_top));

    terminal->type("9");
    EXPECT_EQ(exit_code(), "0");
}

// A chosen size and a scale: each pixel of the 400 x 300 surface a 2 x 2 block.
TEST_F(Wine, TheWindowsBuildTakesASizeAndAScale) {
    start("--size 800x600 --scale 2");
    if (IsSkipped() || HasFatalFailure()) return;
    X11Client client(server.display());
    const auto window = client.find_window(traktory::kWindowTitle);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width, 800);
    EXPECT_EQ(window->height, 600);
    EXPECT_TRUE(client.wait_for_pixels(window->id, 800, 600,
                                       scaled(offscreen(400, 300, scene), 400, 2, 800, 600)));
    terminal->type("9");
    EXPECT_EQ(exit_code(), "0");
}

// A chosen size the screen has no room for: the largest window of its shape that fits, showing
// the whole surface resampled, as the Linux build shows it.
TEST_F(Wine, TheWindowsBuildFitsALargerSizeToTheScreen) {
    start("--size 2732x1536");
    if (IsSkipped() || HasFatalFailure()) return;
    X11Client client(server.display());
    const auto window = client.find_window(traktory::kWindowTitle);
    ASSERT_TRUE(window);
    EXPECT_LE(window->width, 1366);
    EXPECT_LE(window->height, 768);
    EXPECT_LT(std::abs(window->width * 1536 - window->height * 2732), 2732);
    paint_scene(2732, 1536);
    EXPECT_TRUE(client.wait_for_pixels(
        window->id, window->width, window->height,
        traktory::resampled(traktory::graph_surface(), window->width, window->height)));
    terminal->type("9");
    EXPECT_EQ(exit_code(), "0");
}

}  // namespace
