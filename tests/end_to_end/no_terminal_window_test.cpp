// Started where no terminal window holds it (from tmux on the display, as from a script, over
// ssh or from a menu), the program leaves every window manager unharmed.

#include <gtest/gtest.h>

#include <string>

#include "graph/internal/window_backend.h"
#include "tests/support/desktop.h"
#include "tests/support/tmux.h"

namespace {

using namespace testing_support;

// What the program might take for its terminal where it has none.
enum class Lure { focus_as_left, focus_on_root, window_id_of_the_manager };
constexpr const char* kLureNames[] = {"FocusAsItLeftIt", "FocusOnTheRoot", "WindowIdOfTheManager"};

struct ManagerLure {
    const char* manager;
    Lure lure;
};

void PrintTo(const ManagerLure& c, std::ostream* out) {
    *out << c.manager << ", " << kLureNames[static_cast<int>(c.lure)];
}

class NoTerminalWindow : public ::testing::TestWithParam<ManagerLure> {};

// Started from tmux on the display (as from a script, over ssh, or from a menu without a
// terminal), the program has no terminal window: the focus is where the manager left it (on a
// window of its own, mostly) or on the root, or WINDOWID names the manager's own check window
// (stale or hostile). No request of the program may name those. The manager survives the
// window's showing and closes it when asked, as for the user's close button.
TEST_P(NoTerminalWindow, TheManagerSurvivesAndClosesTheWindow) {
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

INSTANTIATE_TEST_SUITE_P(
    Managers, NoTerminalWindow,
    ::testing::Values(
        ManagerLure{"openbox", Lure::focus_as_left}, ManagerLure{"openbox", Lure::focus_on_root},
        ManagerLure{"openbox", Lure::window_id_of_the_manager},
        ManagerLure{"fluxbox", Lure::focus_as_left}, ManagerLure{"fluxbox", Lure::focus_on_root},
        ManagerLure{"icewm", Lure::focus_as_left}, ManagerLure{"icewm", Lure::focus_on_root},
        ManagerLure{"xfwm4", Lure::focus_as_left}, ManagerLure{"xfwm4", Lure::focus_on_root},
        ManagerLure{"i3", Lure::focus_as_left}, ManagerLure{"i3", Lure::focus_on_root}),
    [](const auto& info) {
        return std::string(info.param.manager) + kLureNames[static_cast<int>(info.param.lure)];
    });

}  // namespace
