// The program on a desktop: started from a real terminal under real window managers, the
// terminal stays in front of the window and the keyboard with the terminal; and the
// window's icon.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "graph/internal/window_backend.h"
#include "tests/support/desktop.h"
#include "tests/support/installed_icons.h"
#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

// How the program is started from its terminal.
enum class Start {
    typed,                           // in the terminal's shell, WINDOWID naming it as xterm sets it
    typed_without_window_id,         // the same where WINDOWID is taken away
    typed_with_a_foreign_window_id,  // the same where WINDOWID names the other terminal
    by_launcher,                     // xterm -e traktory, as the desktop entry starts it
};
constexpr const char* kStartNames[] = {"", "WithoutWindowId", "WithTheOtherTerminalsWindowId",
                                       "ByLauncher"};

struct Manager {
    const char* manager;
    Start start;
};

// The first row of the window that the terminal at the screen's top left leaves in sight.
constexpr int kBelowTheTerminal = 400;

void PrintTo(const Manager& d, std::ostream* out) {
    *out << d.manager << ", " << kStartNames[static_cast<int>(d.start)];
}

class Desktop : public ::testing::TestWithParam<Manager> {};

// The terminal is given the focus by its window manager, as a user's terminal has it, and the
// program is started from it with Enter (or at once, by a launcher), while another terminal
// stands at the top right. Where WINDOWID is taken away, or names the other terminal, the
// terminal is found as the window that had the focus. The window stands right below its
// terminal and in front of the other one, which would hide the sky; the other one stays where
// it stood.
TEST_P(Desktop, TerminalInFrontWithTheKeyboardOverTheWindow) {
    const auto [manager_name, start] = GetParam();
    REQUIRE_PROGRAMS("Xvfb", manager_name, "dbus-run-session", "xterm", "xdotool");
    testing_support::Desktop desktop(manager_name, 1366, 768);
    ASSERT_TRUE(desktop.ready());
    X11Client& client = desktop.client();
    PtyProcess other_terminal({"/bin/sh", "-c", "exec xterm -geometry 80x24-0+0 -title other"},
                              desktop.env());
    const auto other = client.find_window("other");
    ASSERT_TRUE(other) << other_terminal.output();
    const auto other_stood = client.place(other->id);
    ASSERT_TRUE(other_stood);
    std::string program = TRAKTORY_BINARY;
    if (start == Start::typed_without_window_id) program = "env -u WINDOWID " + program;
    if (start == Start::typed_with_a_foreign_window_id)
        program = "env WINDOWID=" + std::to_string(other->id) + " " + program;
    PtyProcess terminal(
        {"/bin/sh", "-c",
         "exec xterm -geometry 80x24+0+0 -title terminal -e " +
             (start == Start::by_launcher ? program : "sh -c 'read line; exec " + program + "'")},
        desktop.env());
    const auto xterm = client.find_window("terminal");
    ASSERT_TRUE(xterm) << terminal.output();
    const auto a_moment = every(std::chrono::milliseconds(10));
    ASSERT_TRUE(wait_patiently(
        [&] { return client.has_focus_within(xterm->id); }, a_moment,
        "the terminal to have the focus",
        [name = std::string(manager_name)] { return name + " gave it none"; }, Where{}));
    if (start != Start::by_launcher) {
        ASSERT_TRUE(xdotool(desktop.display(), "key Return"));
    }

    const auto window = client.find_window(traktory::kWindowTitle);
    ASSERT_TRUE(window);
    // The landscape shows below the terminals, which stand over its top corners, in the size
    // the window manager settles on (maximizing it may come a moment after it is shown).
    ASSERT_TRUE(wait_patiently(
        [&] {
            const auto now = client.find_window(traktory::kWindowTitle);
            return now &&
                   client.shows_rows(now->id, now->width, now->height,
                                     offscreen(now->width, now->height, scene), kBelowTheTerminal);
        },
        a_moment, "the landscape below the terminal",
        [] { return std::string("the window showed something else"); }, Where{}));
    const std::vector<Window> bottom_up{other->id, window->id, xterm->id};
    EXPECT_TRUE(wait_patiently([&] { return client.stacked_bottom_up(bottom_up); }, a_moment,
                               "the window right below the terminal, in front of the other one",
                               [] { return std::string("they stood otherwise"); }, Where{}));
    EXPECT_TRUE(client.has_focus_within(xterm->id));
    // It stays so: the window manager does not raise the window again a moment later.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(client.stacked_bottom_up(bottom_up));
    // Keys go on reaching the menu: 9 ends the program, and with it the terminal.
    ASSERT_TRUE(xdotool(desktop.display(), "type --delay 50 9"));
    EXPECT_TRUE(terminal.wait_exit().exited);
    const auto other_stands = client.place(other->id);
    ASSERT_TRUE(other_stands);
    EXPECT_EQ(other_stands->x, other_stood->x);
    EXPECT_EQ(other_stands->y, other_stood->y);
}

std::vector<Manager> every_manager_and_start() {
    std::vector<Manager> cases;
    for (const char* manager : {"openbox", "fluxbox", "icewm", "xfwm4"})
        for (const Start start : {Start::typed, Start::typed_without_window_id,
                                  Start::typed_with_a_foreign_window_id, Start::by_launcher})
            cases.push_back({manager, start});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, Desktop, ::testing::ValuesIn(every_manager_and_start()),
                         [](const auto& info) {
                             return std::string(info.param.manager) +
                                    kStartNames[static_cast<int>(info.param.start)];
                         });

// No terminal window to be found (the program's terminal is none of the X server's windows):
// the window opens as it always did, in front.
TEST(Desktop, NoTerminalFoundLeavesTheWindowAsItWas) {
    REQUIRE_PROGRAMS("Xvfb", "openbox");
    Program program(ProgramSetup{.env = {"WINDOWID=12345"}, .window_manager = "openbox"});
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(program.shows(offscreen(program.window().width, program.window().height, scene)));
    EXPECT_TRUE(program.press("1"));
}

// The taskbar's and Alt+Tab's icon: opaque images in the sizes panels pick from, each the
// installed PNG file's pixels, read as a panel reads it once the window is there.
TEST(Desktop, IconIsTheInstalledIconsPixelForPixel) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    const std::vector<int> sides{16, 24, 32, 48, 64, 128};
    std::vector<X11Client::Icon> icons;
    std::vector<int> seen;
    ASSERT_TRUE(wait_patiently(
        [&] {
            icons = program.client().icons(program.window().id);
            seen.clear();
            for (const auto& icon : icons) seen.push_back(icon.width);
            return seen == sides;
        },
        every(std::chrono::milliseconds(10)), "the window's icon in every size",
        [&] {
            std::string sizes;
            for (const int side : seen) sizes += std::to_string(side) + " ";
            return "sizes " + sizes;
        },
        Where{}));
    for (const auto& icon : icons) EXPECT_TRUE(is_installed_icon(icon, ICON_FOLDER));
}

// The window never takes the keyboard: what a user types keeps reaching the terminal.
TEST(Desktop, FocusStaysWithTheTerminalTheProgramWasStartedIn) {
    REQUIRE_PROGRAMS("Xvfb", "openbox", "xterm", "xdotool");
    Xvfb server(1366, 768);
    ASSERT_TRUE(server.running());
    const std::string display = "DISPLAY=" + server.display();
    PtyProcess manager({"/bin/sh", "-c", "exec openbox"}, {display});
    X11Client client(server.display());
    ASSERT_TRUE(client.wait_for_window_manager());
    PtyProcess terminal(
        {"/bin/sh", "-c",
         std::string("exec xterm -geometry 80x24+0+0 -title terminal -e ") + TRAKTORY_BINARY},
        {display});
    const auto xterm = client.find_window("terminal");
    ASSERT_TRUE(xterm) << terminal.output();
    const auto window = client.find_window(traktory::kWindowTitle);
    ASSERT_TRUE(window);
    // The terminal stands in front of the window's top left corner.
    ASSERT_TRUE(client.wait_for_rows(window->id, window->width, window->height,
                                     offscreen(window->width, window->height, scene),
                                     kBelowTheTerminal));
    EXPECT_TRUE(client.has_focus_within(xterm->id));
    // Key 4, typed on the keyboard, clears the window.
    ASSERT_TRUE(xdotool(server.display(), "type --delay 50 4"));
    EXPECT_TRUE(client.wait_for_rows(
        window->id, window->width, window->height,
        offscreen(window->width, window->height, [] { ClearDevice(); }), kBelowTheTerminal));
    EXPECT_TRUE(client.has_focus_within(xterm->id));
    ASSERT_TRUE(xdotool(server.display(), "type --delay 50 9"));
    EXPECT_TRUE(terminal.wait_exit().exited);
}

}  // namespace
