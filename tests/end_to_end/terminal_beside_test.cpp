// The program started from an 80 x 24 xterm on a desktop: where the window manager puts the
// terminal over the track, it stands aside for the run, over the sky or the grass, keeps the
// keyboard, and goes back where it stood on every way out, unless the user moved it. Also
// where the program's connection passes a slow link, a relay that holds what passes a while
// each way and drops what it holds once the program has gone: there the program learns late
// of the user's move, and a busy server too may come to the program's last requests only
// after the program has gone.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/on_a_desktop.h"
#include "tests/support/window_picture.h"

namespace {

using namespace testing_support;
using Place = X11Client::Place;

// A race typed into the terminal: its result shows on the track, whoever won. (On a screen
// 1366 wide the tractors end on the strip, so it is compared before the race only.) Key 9
// ends the program, and the terminal stands where it stood.
void key_9_after_a_race(OnADesktop& d) {
    EXPECT_TRUE(d.client().has_focus_within(d.terminal_.id));
    ASSERT_TRUE(d.type("3"));
    EXPECT_TRUE(d.xterm().wait_for([&] {
        return !text_in_window(result_rows(d.client(), *d.shown_, d.screen_), d.shown_->width)
                    .empty();
    }));
    EXPECT_TRUE(d.client().has_focus_within(d.terminal_.id));
    ASSERT_TRUE(d.type("9"));
    EXPECT_TRUE(d.xterm().wait_for([&] { return !d.client().window_exists(d.window_); }));
    EXPECT_TRUE(d.terminal_goes_back()) << d.stood_and_stands();
    EXPECT_TRUE(d.desktop_->manager_running());
}

void a_signal(OnADesktop& d) {
    ASSERT_NO_FATAL_FAILURE(stands_aside(d));
    const long pid = d.client().pid_of(d.window_);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
    EXPECT_TRUE(d.terminal_goes_back()) << d.stood_and_stands();
}

void the_window_closed(OnADesktop& d) {
    ASSERT_NO_FATAL_FAILURE(stands_aside(d));
    d.client().ask_manager_to_close(d.window_);
    EXPECT_TRUE(d.terminal_goes_back()) << d.stood_and_stands();
}

// A terminal the user has moved meanwhile stays where the user put it.
void key_9_once_moved_by_the_user(OnADesktop& d) {
    ASSERT_NO_FATAL_FAILURE(stands_aside(d));
    const auto placed = d.client().place(d.terminal_.id);
    ASSERT_TRUE(placed);
    const Place moved{placed->x + 40, placed->y - 10, placed->width, placed->height, placed->frame};
    d.client().move(d.terminal_.id, placed->frame.left + 40, placed->frame.top - 10);
    ASSERT_TRUE(d.xterm().wait_for([&] { return stands_at(d.client(), d.terminal_.id, moved); }));
    ASSERT_TRUE(d.type("9"));
    EXPECT_TRUE(d.xterm().wait_for([&] { return !d.client().window_exists(d.window_); }));
    // The manager has handled every request that came before it shows a new window.
    const Terminal after = start_terminal(*d.desktop_, "", "after");
    ASSERT_NE(after.id, 0u);
    EXPECT_TRUE(stands_at(d.client(), d.terminal_.id, moved)) << d.stood_and_stands();
}

struct BesideCase {
    const char* name;
    Arrangement arrangement;
    WayOut way_out;
};

void PrintTo(const BesideCase& c, std::ostream* out) {
    PrintTo(c.arrangement, out);
    *out << ", " << c.name;
}

class TerminalBeside : public ::testing::TestWithParam<BesideCase>, public OnADesktop {};

TEST_P(TerminalBeside, LeavesTheRaceInSightAndGoesBackUnlessTheUserMovedIt) {
    const auto& c = GetParam();
    REQUIRE_PROGRAMS("Xvfb", c.arrangement.manager, "dbus-run-session", "xterm", "xdotool");
    start(c.arrangement);
    if (HasFatalFailure()) return;
    c.way_out(*this);
}

constexpr Arrangement kOpenboxByHand{"openbox", 1366, 768, false};
constexpr Arrangement kOverASlowLink{"openbox", 1366, 768, false, true};

// Each manager at both screen sizes, by either start, ended by key 9: openbox and xfwm4 centre
// the terminal over the track, fluxbox and icewm put it at the top left, clear of it. Under
// openbox, the other ways out too; over a slow link, the signal and key 9 after the user moved
// the terminal.
INSTANTIATE_TEST_SUITE_P(
    Desktops, TerminalBeside,
    ::testing::Values(
        BesideCase{"Key9", kOpenboxByHand, key_9_after_a_race},
        BesideCase{"Key9", {"openbox", 1920, 1080, true}, key_9_after_a_race},
        BesideCase{"Key9", {"xfwm4", 1366, 768, true}, key_9_after_a_race},
        BesideCase{"Key9", {"xfwm4", 1920, 1080, false}, key_9_after_a_race},
        BesideCase{"Key9", {"fluxbox", 1366, 768, true}, key_9_after_a_race},
        BesideCase{"Key9", {"fluxbox", 1920, 1080, false}, key_9_after_a_race},
        BesideCase{"Key9", {"icewm", 1366, 768, false}, key_9_after_a_race},
        BesideCase{"Key9", {"icewm", 1920, 1080, true}, key_9_after_a_race},
        BesideCase{"ASignal", kOpenboxByHand, a_signal},
        BesideCase{"TheWindowClosed", kOpenboxByHand, the_window_closed},
        BesideCase{"MovedByTheUserItStays", kOpenboxByHand, key_9_once_moved_by_the_user},
        BesideCase{"ASignal", kOverASlowLink, a_signal},
        BesideCase{"MovedByTheUserItStays", kOverASlowLink, key_9_once_moved_by_the_user}),
    [](const auto& info) {
        const auto& a = info.param.arrangement;
        return std::string(a.manager) + std::to_string(a.width) +
               (a.by_launcher ? "ByLauncher" : "ByHand") + (a.slow_link ? "OverASlowLink" : "") +
               info.param.name;
    });

}  // namespace
