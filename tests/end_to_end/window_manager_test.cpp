// Under a window manager the window opens maximized, its frame taking its part of the
// screen; with a chosen size it opens as a normal window of that client size. Started where no
// terminal window holds it, it leaves every manager unharmed.

#include <gtest/gtest.h>

#include "graph/internal/window_backend.h"
#include "tests/support/desktop.h"
#include "tests/support/examples.h"
#include "tests/support/program_under_test.h"
#include "tests/support/tmux.h"

namespace {

using namespace testing_support;

struct Range {
    int least, most;
};

struct ManagedCase {
    const char* name;
    ProgramSetup setup;  // under openbox
    Range width, height;
    bool maximized;
    void (*picture)();
    const char* quit_key;
};

void PrintTo(const ManagedCase& c, std::ostream* os) {
    *os << c.name;
}

class UnderAWindowManager : public ::testing::TestWithParam<ManagedCase> {};

TEST_P(UnderAWindowManager, TheWindowTakesItsSizeAndShowsThePicture) {
    REQUIRE_PROGRAMS("Xvfb", "openbox");
    const auto& c = GetParam();
    Program program(c.setup);
    ASSERT_TRUE(program.started());
    const auto& window = program.window();
    EXPECT_GE(window.width, c.width.least);
    EXPECT_LE(window.width, c.width.most);
    EXPECT_GE(window.height, c.height.least);
    EXPECT_LE(window.height, c.height.most);
    const auto states = program.client().states(window.id);
    const std::vector<std::string> maximized{"_NET_WM_STATE_MAXIMIZED_VERT",
                                             "_NET_WM_STATE_MAXIMIZED_HORZ"};
    for (const auto& state : maximized)
        EXPECT_EQ(std::find(states.begin(), states.end(), state) != states.end(), c.maximized)
            << state;
    if (!c.maximized) {
        EXPECT_TRUE(states.empty());
    }
    // The picture is with the server before the program reports to the console.
    EXPECT_EQ(program.pixels(), offscreen(window.width, window.height, c.picture));
    quits_with_zero(program, c.quit_key);
}

INSTANTIATE_TEST_SUITE_P(Openbox, UnderAWindowManager,
                         ::testing::Values(ManagedCase{"MaximizedTheFrameTakesItsPart",
                                                       {.binary = GRAPH_DRIVER,
                                                        .ready = "drawn",
                                                        .width = 1024,
                                                        .height = 768,
                                                        .window_manager = "openbox"},
                                                       {1024, 1024},
                                                       {601, 767},
                                                       true,
                                                       draw_examples,
                                                       "\x04"},
                                           ManagedCase{"AChosenSizeIsNotMaximized",
                                                       {.width = 1920,
                                                        .height = 1080,
                                                        .args = {"--size=800x600"},
                                                        .window_manager = "openbox"},
                                                       {800, 800},
                                                       {600, 600},
                                                       false,
                                                       scene,
                                                       "9"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the program might take for its terminal where it has none.
enum class Lure { focus_as_left, focus_on_root, window_id_of_the_manager };
constexpr const char* kLureNames[] = {"FocusAsItLeftIt", "FocusOnTheRoot", "WindowIdOfTheManager"};

struct NoTerminalWindow {
    const char* manager;
    Lure lure;
};

void PrintTo(const NoTerminalWindow& c, std::ostream* out) {
    *out << c.manager << ", " << kLureNames[static_cast<int>(c.lure)];
}

class WithoutATerminalWindow : public ::testing::TestWithParam<NoTerminalWindow> {};

// Started from tmux on the display (as from a script, over ssh, or from a menu without a
// terminal), the program has no terminal window: the focus is where the manager left it (on a
// window of its own, mostly) or on the root, or WINDOWID names the manager's own check window
// (stale or hostile). No request of the program may name those. The manager survives the
// window's showing and closes it when asked, as for the user's close button.
TEST_P(WithoutATerminalWindow, TheManagerSurvivesAndClosesTheWindow) {
    const auto [manager, lure] = GetParam();
    REQUIRE_PROGRAMS("Xvfb", manager, "dbus-run-session", "tmux");
    Desktop desktop(manager, 1366, 768);
    ASSERT_TRUE(desktop.ready());
    X11Client& client = desktop.client();
    if (lure == Lure::focus_on_root) client.focus_root();
    std::string command = "env -u WINDOWID";
    if (lure == Lure::window_id_of_the_manager)
        command += " WINDOWID=" + std::to_string(client.manager_window());
    for (const auto& entry : desktop.env()) command += " " + quoted(entry);
    Tmux tmux(command + " " + quoted(TRAKTORY_BINARY));
    const auto window = client.find_window(traktory::kWindowTitle);
    ASSERT_TRUE(window);
    EXPECT_TRUE(desktop.manager_running()) << desktop.manager().output();
    client.ask_manager_to_close(window->id);
    EXPECT_TRUE(desktop.manager().wait_for([&] { return !client.window_exists(window->id); }));
    EXPECT_TRUE(desktop.manager_running()) << desktop.manager().output();
}

INSTANTIATE_TEST_SUITE_P(Managers, WithoutATerminalWindow,
                         ::testing::Values(NoTerminalWindow{"openbox", Lure::focus_as_left},
                                           NoTerminalWindow{"openbox", Lure::focus_on_root},
                                           NoTerminalWindow{"openbox",
                                                            Lure::window_id_of_the_manager},
                                           NoTerminalWindow{"fluxbox", Lure::focus_as_left},
                                           NoTerminalWindow{"fluxbox", Lure::focus_on_root},
                                           NoTerminalWindow{"icewm", Lure::focus_as_left},
                                           NoTerminalWindow{"icewm", Lure::focus_on_root},
                                           NoTerminalWindow{"xfwm4", Lure::focus_as_left},
                                           NoTerminalWindow{"xfwm4", Lure::focus_on_root},
                                           NoTerminalWindow{"i3", Lure::focus_as_left},
                                           NoTerminalWindow{"i3", Lure::focus_on_root}),
                         [](const auto& info) {
                             return std::string(info.param.manager) +
                                    kLureNames[static_cast<int>(info.param.lure)];
                         });

}  // namespace
