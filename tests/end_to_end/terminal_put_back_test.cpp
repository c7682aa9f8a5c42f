// The program started from an 80 x 24 xterm on a desktop, the terminal standing aside for the
// run, and then something that is not the user moves it or holds the server: the terminal's
// window manager changes, another client grabs the server for longer than the program's
// patience, the screen shrinks. The terminal goes back at the end all the same.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/on_a_desktop.h"
#include "tests/support/pty_process.h"
#include "tests/support/window_picture.h"

namespace {

using namespace testing_support;

// The terminal's manager changes while the terminal stands aside: what a new manager or none
// does with it is not the user's move, and it goes back all the same.
enum class Change {
    openbox_replaces_it,  // openbox --replace: the manager lets the terminal go, another takes it
    killed,               // SIGKILL: the server takes the frames away, no manager is left
    ended,                // SIGTERM: the manager lets the terminal go, none is left
    ended_and_openbox_next,  // then openbox is started
};

template <Change change>
void change_manager(OnADesktop& d) {
    Desktop& desktop = *d.desktop_;
    X11Client& client = d.client();
    const Window before = client.manager_window();
    if (change != Change::openbox_replaces_it)
        desktop.signal_manager(change == Change::killed ? SIGKILL : SIGTERM);
    if (change == Change::killed || change == Change::ended) {
        ASSERT_TRUE(d.xterm().wait_for([&] { return !client.framed(d.terminal_.id); }));
        return;
    }
    if (change == Change::ended_and_openbox_next) {
        ASSERT_TRUE(d.xterm().wait_for([&] { return !client.framed(d.terminal_.id); }));
    }
    desktop.replace_manager("openbox");
    // A manager started after another has ended may be given the same window numbers.
    ASSERT_TRUE(d.xterm().wait_for([&] {
        const Window now = client.manager_window();
        return now != 0 && (change == Change::openbox_replaces_it ? now != before
                                                                  : client.framed(d.terminal_.id));
    }));
    // The new manager has taken over the windows there were before it shows a new one.
    const Terminal after = start_terminal(desktop, "", "after");
    ASSERT_NE(after.id, 0u);
}

// What else the way out after the change finds.
enum class Meanwhile {
    nothing,
    // The program was stopped during the change, and takes the signal as it goes on, before
    // it has read of the change.
    stopped,
    // The manager that has let the terminal go still holds the root's requests, and answers
    // none, as one that is ending does until its connection closes.
    root_held,
};

template <Change change, Meanwhile meanwhile = Meanwhile::nothing>
void key_9_after_a_change_of_manager(OnADesktop& d) {
    ASSERT_NO_FATAL_FAILURE(stands_aside(d));
    ASSERT_NO_FATAL_FAILURE(change_manager<change>(d));
    if (meanwhile == Meanwhile::root_held) {
        ASSERT_TRUE(d.xterm().wait_for([&] { return d.client().take_root_requests(); }));
    }
    // Under the new manager, or none, the keyboard goes to the terminal as the user's click
    // gives it.
    ASSERT_TRUE(
        xdotool(d.desktop_->display(), "windowfocus --sync " + std::to_string(d.terminal_.id)));
    ASSERT_TRUE(d.type("9"));
    EXPECT_TRUE(d.xterm().wait_for([&] { return !d.client().window_exists(d.window_); }));
    EXPECT_TRUE(d.terminal_goes_back()) << d.stood_and_stands();
}

// Lets the stopped program go on, whatever the test's way out.
struct GoesOn {
    pid_t pid;
    ~GoesOn() { kill(pid, SIGCONT); }
};

template <Change change, Meanwhile meanwhile = Meanwhile::nothing>
void a_signal_after_a_change_of_manager(OnADesktop& d) {
    ASSERT_NO_FATAL_FAILURE(stands_aside(d));
    const auto pid = static_cast<pid_t>(d.client().pid_of(d.window_));
    ASSERT_GT(pid, 0);
    const GoesOn goes_on{pid};
    if (meanwhile == Meanwhile::stopped) {
        ASSERT_EQ(kill(pid, SIGSTOP), 0);
        ASSERT_TRUE(d.xterm().wait_for([&] { return process_stopped(pid); }));
    }
    ASSERT_NO_FATAL_FAILURE(change_manager<change>(d));
    if (meanwhile == Meanwhile::root_held) {
        ASSERT_TRUE(d.xterm().wait_for([&] { return d.client().take_root_requests(); }));
    }
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    if (meanwhile == Meanwhile::stopped) {
        ASSERT_EQ(kill(pid, SIGCONT), 0);
    }
    EXPECT_TRUE(d.terminal_goes_back()) << d.stood_and_stands();
}

// Another client holds the server for longer than the program's patience (3 s) during a
// race, which has more to send meanwhile than the connection holds.
void grab_the_server_during_a_race(OnADesktop& d) {
    ASSERT_TRUE(d.type("3"));
    d.client().grab_server();
    std::this_thread::sleep_for(std::chrono::seconds(4));
}

// Once the server is free again, the window shows the race to its end, and key 9 puts the
// terminal back.
void key_9_after_a_grab_of_the_server(OnADesktop& d) {
    ASSERT_NO_FATAL_FAILURE(stands_aside(d));
    grab_the_server_during_a_race(d);
    d.client().ungrab_server();
    EXPECT_TRUE(d.xterm().wait_for([&] {
        return !text_in_window(result_rows(d.client(), *d.shown_, d.screen_), d.shown_->width)
                    .empty();
    })) << "the window shows no result";
    ASSERT_TRUE(d.type("9"));
    EXPECT_TRUE(d.xterm().wait_for([&] { return !d.client().window_exists(d.window_); }));
    EXPECT_TRUE(d.terminal_goes_back()) << d.stood_and_stands();
}

// A signal while the server is held, which lets it go at once: the program waits for it
// within its patience, and the terminal goes back.
void a_signal_during_a_grab_of_the_server(OnADesktop& d) {
    ASSERT_NO_FATAL_FAILURE(stands_aside(d));
    const long pid = d.client().pid_of(d.window_);
    ASSERT_GT(pid, 0);
    grab_the_server_during_a_race(d);
    ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
    d.client().ungrab_server();
    EXPECT_TRUE(d.terminal_goes_back()) << d.stood_and_stands();
}

// The screen shrinks (RandR) so far that the manager pulls the terminal, standing aside, back
// onto it: that is not the user's move. At the end the terminal goes back to the row it stood
// on, as near its column as the narrower screen lets the manager put it.
void key_9_after_the_screen_shrank(OnADesktop& d) {
    ASSERT_NO_FATAL_FAILURE(stands_aside(d));
    const auto aside = d.client().place(d.terminal_.id);
    ASSERT_TRUE(aside);
    const std::string display = d.desktop_->display();
    // xrandr complains that the output's mode no longer fits, and shrinks the screen.
    (void)std::system(("DISPLAY=" + display + " xrandr --fb 420x400 2>/dev/null").c_str());
    ASSERT_TRUE(d.xterm().wait_for([&] {
        const auto now = d.client().place(d.terminal_.id);
        return now && now->x < aside->x;
    })) << "the manager left it off the screen";
    ASSERT_TRUE(xdotool(display, "windowfocus --sync " + std::to_string(d.terminal_.id)));
    ASSERT_TRUE(d.type("9"));
    EXPECT_TRUE(d.xterm().wait_for([&] { return !d.client().window_exists(d.window_); }));
    EXPECT_TRUE(d.xterm().wait_for([&] {
        const auto now = d.client().place(d.terminal_.id);
        return now && now->y == d.stood_->y;
    })) << d.stood_and_stands();
}

struct PutBackCase {
    const char* name;
    Arrangement arrangement;
    WayOut way_out;
};

void PrintTo(const PutBackCase& c, std::ostream* out) {
    PrintTo(c.arrangement, out);
    *out << ", " << c.name;
}

class TerminalPutBack : public ::testing::TestWithParam<PutBackCase>, public OnADesktop {};

TEST_P(TerminalPutBack, GoesBackWhateverMovedItMeanwhile) {
    const auto& c = GetParam();
    REQUIRE_PROGRAMS("Xvfb", c.arrangement.manager, "dbus-run-session", "xterm", "xdotool");
    if (c.arrangement.resizable) {
        REQUIRE_PROGRAMS("Xvnc", "xrandr");
    }
    start(c.arrangement);
    if (HasFatalFailure()) return;
    c.way_out(*this);
}

constexpr Arrangement kOpenbox{"openbox", 1366, 768, false};
constexpr Arrangement kXfwm4{"xfwm4", 1366, 768, false};
constexpr Arrangement kOpenboxResizable{"openbox", 1366, 768, false, false, true};
constexpr Arrangement kXfwm4Resizable{"xfwm4", 1366, 768, false, false, true};

// Under openbox and xfwm4, which centre the terminal over the track.
INSTANTIATE_TEST_SUITE_P(
    Desktops, TerminalPutBack,
    ::testing::Values(
        PutBackCase{"Key9AfterOpenboxReplacedItself", kOpenbox,
                    key_9_after_a_change_of_manager<Change::openbox_replaces_it>},
        PutBackCase{"ASignalAfterOpenboxReplacedItself", kOpenbox,
                    a_signal_after_a_change_of_manager<Change::openbox_replaces_it>},
        PutBackCase{"Key9AfterTheManagerWasKilled", kOpenbox,
                    key_9_after_a_change_of_manager<Change::killed>},
        PutBackCase{"ASignalAfterTheManagerEnded", kOpenbox,
                    a_signal_after_a_change_of_manager<Change::ended>},
        PutBackCase{"ASignalAsTheProgramGoesOnAfterTheManagerEnded", kOpenbox,
                    a_signal_after_a_change_of_manager<Change::ended, Meanwhile::stopped>},
        PutBackCase{"ASignalWhileTheEndingManagerHoldsTheRoot", kOpenbox,
                    a_signal_after_a_change_of_manager<Change::ended, Meanwhile::root_held>},
        PutBackCase{"Key9WhileTheEndingManagerHoldsTheRoot", kOpenbox,
                    key_9_after_a_change_of_manager<Change::ended, Meanwhile::root_held>},
        PutBackCase{"Key9AfterTheManagerEndedAndAnotherStarted", kOpenbox,
                    key_9_after_a_change_of_manager<Change::ended_and_openbox_next>},
        PutBackCase{"Key9AfterTheManagerWasKilled", kXfwm4,
                    key_9_after_a_change_of_manager<Change::killed>},
        PutBackCase{"Key9AfterOpenboxReplacedIt", kXfwm4,
                    key_9_after_a_change_of_manager<Change::openbox_replaces_it>},
        PutBackCase{"Key9AfterAGrabOfTheServer", kOpenbox, key_9_after_a_grab_of_the_server},
        PutBackCase{"ASignalDuringAGrabOfTheServer", kOpenbox,
                    a_signal_during_a_grab_of_the_server},
        PutBackCase{"Key9AfterTheScreenShrank", kOpenboxResizable, key_9_after_the_screen_shrank},
        PutBackCase{"Key9AfterTheScreenShrank", kXfwm4Resizable, key_9_after_the_screen_shrank}),
    [](const auto& info) { return std::string(info.param.arrangement.manager) + info.param.name; });

}  // namespace
