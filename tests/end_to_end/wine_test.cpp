// The Windows build under wine: its window on a private X server, its console in tmux
// (wine's console speaks to a terminal with more escape sequences than a test should parse).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "graph/graph.h"
#include "graph/internal/window_backend.h"
#include "graph/offscreen.h"
#include "scene/tractor.h"
#include "tests/support/installed_icons.h"
#include "tests/support/program_under_test.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/tmux.h"

namespace {

using namespace testing_support;

// The Windows build started under wine in tmux, its window on a private X server.
class Wine : public ::testing::Test {
  protected:
    // The Windows build's path, or "" when the test is to be skipped.
    static std::string windows_exe() {
        const char* exe = std::getenv("TRAKTORY_WINDOWS_EXE");
        return exe ? exe : "";
    }

    // The command line that runs the program with the arguments and notes its exit code.
    std::string command(const std::string& args) const {
        return "wine " + quoted(windows_exe()) + " " + args + "; echo $? > " + quoted(status_file);
    }

    // Starts the program with the arguments and waits for its menu.
    void start(const std::string& args = "") {
        if (windows_exe().empty())
            GTEST_SKIP() << "set TRAKTORY_WINDOWS_EXE (make windows-test) to run this";
        REQUIRE_PROGRAMS("Xvfb", "wine", "tmux");
        ASSERT_TRUE(server.running());
        terminal = std::make_unique<Tmux>("DISPLAY=" + server.display() + " WINEDEBUG=-all " +
                                          command(args));
        // A first start of wine sets up its prefix, which takes a while.
        ASSERT_TRUE(terminal->wait_for(menu_at_top, "the menu")) << terminal->rows()[0];
    }

    // Starts openbox and an xterm that runs the command once Enter is typed in it, and types
    // Enter there once openbox has given it the focus, as a user starts the program.
    void start_from_xterm(const std::string& run) {
        if (windows_exe().empty())
            GTEST_SKIP() << "set TRAKTORY_WINDOWS_EXE (make windows-test) to run this";
        REQUIRE_PROGRAMS("Xvfb", "wine", "openbox", "xterm", "xdotool");
        ASSERT_TRUE(server.running());
        const std::vector<std::string> env{"DISPLAY=" + server.display(), "WINEDEBUG=-all"};
        manager = std::make_unique<PtyProcess>(
            std::vector<std::string>{"/bin/sh", "-c", "exec openbox"}, env);
        watcher = std::make_unique<X11Client>(server.display());
        ASSERT_TRUE(watcher->wait_for_window_manager());
        xterm = std::make_unique<PtyProcess>(
            std::vector<std::string>{"/bin/sh", "-c",
                                     "exec xterm -geometry 80x24+0+0 -title terminal -e sh -c " +
                                         quoted("read line; " + run)},
            env);
        const auto found = watcher->find_window("terminal");
        ASSERT_TRUE(found) << xterm->output();
        terminal_window = found->id;
        ASSERT_TRUE(wait_patiently([&] { return watcher->has_focus_within(terminal_window); },
                                   every(std::chrono::milliseconds(10)),
                                   "the xterm to have the focus",
                                   [] { return std::string("openbox gave it none"); }, Where{}));
        ASSERT_TRUE(xdotool(server.display(), "key Return"));
    }

    // The program's exit code once it has ended, or "".
    std::string exit_code() {
        std::string status;
        wait_patiently([&] { return static_cast<bool>(std::ifstream(status_file) >> status); },
                       every(std::chrono::milliseconds(50)), "the exit code's file",
                       [] { return std::string("there was none"); }, Where{});
        return status;
    }

    Xvfb server{1366, 768};
    // Of this test alone: another clone's suite, or another user's, may run wine beside it.
    const TemporaryFolder folder{"wine"};
    const std::string status_file = folder.file("exit-code");
    std::unique_ptr<Tmux> terminal;
    // A desktop's: the window manager, the X client that watches, the xterm and its window.
    std::unique_ptr<PtyProcess> manager;
    std::unique_ptr<X11Client> watcher;
    std::unique_ptr<PtyProcess> xterm;
    Window terminal_window = 0;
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
            Where{});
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
        [] { return std::string("none was written"); }, Where{}));
    ASSERT_TRUE(terminal->wait_for(menu_at_top));

    // The console never runs ahead of the picture: once the wrong choice shows, the window
    // shows what key 4 cleared, read once.
    terminal->type("45");
    ASSERT_TRUE(terminal->wait_for([](const auto& r) { return r[6] == kWrongChoice; }));
    int rows = 0;
    const auto cleared = client.visible_pixels(window->id, window->width, window->height, rows);
    const auto expected = offscreen(window->width, window->height, [] { ClearDevice(); });
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(std::equal(cleared.begin(), cleared.end(), expected.begin()));
    terminal->press("Enter");
    ASSERT_TRUE(terminal->wait_for(menu_at_top));
    terminal->press("Up");
    ASSERT_TRUE(
        terminal->wait_for([](const auto& r) { return r[6] == kWrongChoice && r[7] == "H"; }));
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

// The window opens without taking the keyboard, nor takes it when clicked, so key 1 typed in
// the terminal it was started from (Enter typed in the focused xterm, under openbox) draws
// the tractor; wine's console in a terminal has no window to stand in front. The window's
// icons are the installed ones.
TEST_F(Wine, TheWindowsBuildLeavesTheKeyboardWithTheTerminal) {
    start_from_xterm(command(""));
    if (IsSkipped() || HasFatalFailure()) return;
    const auto window = watcher->find_window(traktory::kWindowTitle);
    ASSERT_TRUE(window);
    EXPECT_TRUE(watcher->wait_for_pixels(window->id, window->width, window->height,
                                         offscreen(window->width, window->height, scene)));
    EXPECT_TRUE(watcher->has_focus_within(terminal_window));
    ASSERT_TRUE(xdotool(server.display(), "mousemove 700 600 click 1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(watcher->has_focus_within(terminal_window)) << "a click gave the window the focus";

    ASSERT_TRUE(xdotool(server.display(), "type 1"));
    EXPECT_TRUE(watcher->wait_for_pixels(window->id, window->width, window->height,
                                         offscreen(window->width, window->height, [] {
                                             scene();
                                             PRVYTRAKTOR();
                                         })));
    const auto icons = watcher->icons(window->id);
    EXPECT_FALSE(icons.empty());
    for (const auto& icon : icons) EXPECT_TRUE(is_installed_icon(icon, ICON_FOLDER));
    ASSERT_TRUE(xdotool(server.display(), "type 9"));
    EXPECT_EQ(exit_code(), "0");
}

// In a console window of its own (wineconsole), the console stands in front of the window
// with the keyboard, and key 9 typed there ends the program.
TEST_F(Wine, TheWindowsBuildKeepsItsConsoleWindowInFront) {
    start_from_xterm("wine wineconsole " + quoted(windows_exe()));
    if (IsSkipped() || HasFatalFailure()) return;
    const auto window = watcher->find_window(traktory::kWindowTitle);
    ASSERT_TRUE(window);
    // wineconsole names its window after the program, by its path on wine's drive Z:.
    std::string title = "Z:" + windows_exe();
    std::replace(title.begin(), title.end(), '/', '\\');
    const auto console = watcher->find_window(title);
    ASSERT_TRUE(console) << "no console window named " << title;
    EXPECT_TRUE(wait_patiently([&] { return watcher->stacked_above(console->id, window->id); },
                               every(std::chrono::milliseconds(10)),
                               "the console in front of the window",
                               [] { return std::string("it stood behind"); }, Where{}));
    EXPECT_TRUE(watcher->has_focus_within(console->id));
    ASSERT_TRUE(xdotool(server.display(), "type 9"));
    EXPECT_TRUE(wait_patiently([&] { return !watcher->window_exists(window->id); },
                               every(std::chrono::milliseconds(10)), "key 9 to end the program",
                               [] { return std::string("its window stayed"); }, Where{}));
}

}  // namespace
