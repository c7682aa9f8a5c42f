// The Windows build under wine: its window on a private X server, its console in tmux
// (wine's console speaks to a terminal with more escape sequences than a test should parse).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/graph.h"
#include "platform/window.h"
#include "scene/tractor.h"
#include "tests/support/program_under_test.h"
#include "tests/support/tmux.h"

namespace {

using namespace testing_support;

// One session from start to exit: each step relies on the picture and menu the step before left
// behind, so the order of the keys matters.
TEST(Wine, TheWindowsBuildShowsTheSamePicturesAndMenu) {
    const char* exe = std::getenv("TRAKTORY_WINDOWS_EXE");
    if (!exe || !*exe) GTEST_SKIP() << "set TRAKTORY_WINDOWS_EXE (make windows-test) to run this";
    REQUIRE_PROGRAMS("Xvfb", "wine", "tmux");
    Xvfb server(1366, 768);
    ASSERT_TRUE(server.running());
    const std::string status_file = testing::TempDir() + "traktory-wine-exit";
    // A status left from an earlier run would otherwise be read as this one's.
    std::remove(status_file.c_str());
    // The shell writes the file only after wine has ended, so a status in it also tells that the
    // program is gone.
    Tmux terminal("DISPLAY=" + server.display() + " WINEDEBUG=-all wine " + quoted(exe) +
                  "; echo $? > " + quoted(status_file));
    // A first start of wine sets up its prefix, which takes a while.
    ASSERT_TRUE(terminal.wait_for(menu_at_top, 120000)) << terminal.rows()[0];

    X11Client client(server.display());
    const auto window = client.find_window(traktory::kWindowTitle, 20000);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->wm_name, traktory::kWindowTitle);
    EXPECT_EQ(window->width, 1366);
    auto shows = [&](void (*draw)()) {
        const auto expected = offscreen(window->width, window->height, draw);
        // The window is repainted some time after the key, so the picture is polled, with pauses
        // of 200 * 50 ms = 10 s in total.
        for (int i = 0; i < 200; ++i) {
            int rows = 0;
            const auto seen =
                client.visible_pixels(window->id, window->width, window->height, rows);
            // Only the rows captured are compared. Without the check on rows, an empty capture
            // would count as equal to any picture.
            if (rows > 0 && std::equal(seen.begin(), seen.end(), expected.begin())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    EXPECT_TRUE(shows(scene));

    terminal.type("4");
    EXPECT_TRUE(shows([] { ClearDevice(); }));
    // Two choices typed at once; the second has to be kept until the first is done.
    terminal.type("12");
    EXPECT_TRUE(shows([] {
        ClearDevice();
        PRVYTRAKTOR();
        DRUHYTRAKTOR();
    }));
    terminal.type("3");
    std::string result;
    // The race runs for a while before its text appears, so this loop allows at least 30 s.
    for (int i = 0; i < 600 && result.empty(); ++i) {
        int rows = 0;
        result = text_in_window(
            client.visible_pixels(window->id, window->width, window->height, rows), window->width);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(result.empty());
    ASSERT_TRUE(terminal.wait_for(menu_at_top, 20000));

    terminal.type("5");
    ASSERT_TRUE(terminal.wait_for([](const auto& r) { return r[6] == "Nespravna volba"; }, 10000));
    terminal.press("Enter");
    ASSERT_TRUE(terminal.wait_for(menu_at_top, 10000));
    // The cursor key is a pair of codes, 0 and 72, and 72 is the letter H, which has to show in
    // the row under the message.
    terminal.press("Up");
    ASSERT_TRUE(terminal.wait_for(
        [](const auto& r) { return r[6] == "Nespravna volba" && r[7] == "H"; }, 10000));
    terminal.press("Enter");
    ASSERT_TRUE(terminal.wait_for(menu_at_top, 10000));

    terminal.type("9");
    std::string status;
    for (int i = 0; i < 200 && status.empty(); ++i) {
        // While the file is absent or still empty, status stays empty and the loop tries again.
        std::ifstream(status_file) >> status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status, "0");
}

}  // namespace
