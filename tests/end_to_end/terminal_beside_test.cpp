// The program started from an 80 x 24 xterm on a desktop: where the window manager puts the
// terminal over the track, it stands aside for the run, over the sky or the grass, keeps the
// keyboard, and goes back where it stood on every way out, unless the user moved it. Also
// where the program's connection passes a slow link, a relay that holds what passes a while
// each way and drops what it holds once the program has gone: there the program learns late
// of the user's move, and a busy server too may come to the program's last requests only
// after the program has gone.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "graph/internal/window_backend.h"
#include "race/race.h"
#include "scene/landscape.h"
#include "tests/support/desktop.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/tmux.h"
#include "tests/support/window_picture.h"
#include "tests/support/x11_relay.h"

namespace {

using namespace testing_support;
using Place = X11Client::Place;
using traktory::Rect;

// The part of the drawing's area (in the window's pixels, scale 1) that lies on the screen, in
// the screen's coordinates.
Rect on_screen(const Place& window, const Rect& area, const Rect& screen) {
    const Rect drawn = traktory::intersect(area, {0, 0, window.width - 1, window.height - 1});
    return traktory::intersect({window.x + drawn.left, window.y + drawn.top, window.x + drawn.right,
                                window.y + drawn.bottom},
                               screen);
}

// Whether a screenshot of the area shows the window's drawing there: nothing stands over it.
bool shows_as_drawn(X11Client& client, const Place& window, const Rect& area, const Rect& screen,
                    const std::vector<traktory::Rgb>& drawing) {
    const Rect shown = on_screen(window, area, screen);
    if (shown.empty()) return false;
    const auto seen = client.screenshot(shown);
    if (seen.size() != static_cast<std::size_t>(shown.width()) * shown.height()) return false;
    for (int y = shown.top; y <= shown.bottom; ++y)
        for (int x = shown.left; x <= shown.right; ++x)
            if (seen[static_cast<std::size_t>(y - shown.top) * shown.width() + x - shown.left] !=
                drawing[static_cast<std::size_t>(y - window.y) * window.width + x - window.x])
                return false;
    return true;
}

// The window's picture as far as the result's rows, with only those rows taken from a
// screenshot: what text_in_window reads.
std::vector<traktory::Rgb> result_rows(X11Client& client, const Place& window, const Rect& screen) {
    const Rect text = result_text_area();
    const Rect rows = on_screen(window, {0, text.top, window.width - 1, text.bottom}, screen);
    std::vector<traktory::Rgb> picture(static_cast<std::size_t>(window.width) * (text.bottom + 1));
    if (rows.width() != window.width || rows.height() != text.height()) return picture;
    const auto seen = client.screenshot(rows);
    if (seen.size() != static_cast<std::size_t>(rows.width()) * rows.height()) return picture;
    std::copy(seen.begin(), seen.end(),
              picture.begin() + static_cast<std::ptrdiff_t>(text.top) * window.width);
    return picture;
}

// The xterm, found by its title, and where it stands once it has the keyboard.
struct Terminal {
    std::unique_ptr<PtyProcess> process;
    Window id = 0;
};

// Starts xterm with the arguments (a shell's words) and finds its window by its title.
Terminal start_terminal(Desktop& desktop, const std::string& arguments, const std::string& title) {
    Terminal t;
    t.process = std::make_unique<PtyProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "exec xterm -title " + title + " " + arguments},
        desktop.env());
    const auto found = desktop.client().find_window(title);
    if (found) t.id = found->id;
    return t;
}

bool stands_at(X11Client& client, Window id, const Place& where) {
    const auto now = client.place(id);
    return now && now->x == where.x && now->y == where.y;
}

std::string where(X11Client& client, Window id) {
    const auto now = client.place(id);
    return now ? std::to_string(now->x) + "," + std::to_string(now->y) : "nowhere";
}

struct Arrangement {
    const char* manager;
    int width, height;
    bool by_launcher;  // xterm -e traktory, as the desktop entry starts it; else typed in a shell
    bool slow_link = false;  // the program's connection through a relay, kSlowLink each way
    bool resizable = false;  // on a screen whose size RandR changes
};

constexpr std::chrono::milliseconds kSlowLink{150};

void PrintTo(const Arrangement& a, std::ostream* out) {
    *out << a.manager << " at " << a.width << "x" << a.height
         << (a.by_launcher ? ", by a launcher" : ", by hand")
         << (a.slow_link ? ", over a slow link" : "") << (a.resizable ? ", resizable" : "");
}

// The desktop with the program started from its terminal, shown and settled.
class OnADesktop {
  public:
    // Starts the program from an 80 x 24 xterm on the desktop, after a first xterm has shown
    // where the manager puts a new one; waits until the track shows as drawn.
    void start(const Arrangement& a) {
        desktop_ = std::make_unique<Desktop>(a.manager, a.width, a.height, a.resizable);
        ASSERT_TRUE(desktop_->ready());
        screen_ = {0, 0, a.width - 1, a.height - 1};
        X11Client& client = desktop_->client();
        {
            Terminal first = start_terminal(*desktop_, "", "first");
            ASSERT_NE(first.id, 0u);
            stood_ = client.place(first.id);
            first.process.reset();
            ASSERT_TRUE(
                desktop_->manager().wait_for([&] { return !client.window_exists(first.id); }));
        }
        ASSERT_TRUE(stood_);
        std::string program = quoted(TRAKTORY_BINARY);
        if (a.slow_link) {
            relay_.emplace(desktop_->display(), kSlowLink);
            program = "env DISPLAY=" + relay_->display() + " " + program;
        }
        terminal_ = start_terminal(
            *desktop_,
            a.by_launcher ? "-hold -e " + program
                          : "-e sh -c " + quoted("read line; " + program + "; read line"),
            "terminal");
        ASSERT_NE(terminal_.id, 0u);
        ASSERT_TRUE(xterm().wait_for([&] { return client.has_focus_within(terminal_.id); }))
            << a.manager << " gave the terminal no focus";
        if (!a.by_launcher) {
            EXPECT_TRUE(stands_at(client, terminal_.id, *stood_)) << where(client, terminal_.id);
            ASSERT_TRUE(xdotool(desktop_->display(), "key Return"));
        }
        const auto window = client.find_window(traktory::kWindowTitle);
        ASSERT_TRUE(window);
        window_ = window->id;
        // The track's rows, the finish strip at their end, show as drawn once the manager has
        // settled the window's size and the terminal's place.
        std::vector<traktory::Rgb> drawn;
        EXPECT_TRUE(xterm().wait_for([&] {
            const auto now = client.place(window_);
            if (!now) return false;
            if (!shown_ || now->width != shown_->width || now->height != shown_->height)
                drawn = offscreen(now->width, now->height, scene);
            shown_ = now;
            return shows_as_drawn(client, *shown_, track_area(), screen_, drawn);
        })) << "the terminal stands at "
            << where(client, terminal_.id);
        ASSERT_TRUE(shown_);
    }

    X11Client& client() { return desktop_->client(); }
    PtyProcess& xterm() { return *terminal_.process; }
    bool type(const std::string& keys) {
        return xdotool(desktop_->display(), "type --delay 50 " + keys);
    }
    // Whether the terminal comes to stand where it stood before the program started.
    bool terminal_goes_back() {
        return xterm().wait_for([&] { return stands_at(client(), terminal_.id, *stood_); });
    }
    std::string stood_and_stands() {
        return "it stood at " + std::to_string(stood_->x) + "," + std::to_string(stood_->y) +
               ", now at " + where(client(), terminal_.id);
    }

    std::unique_ptr<Desktop> desktop_;
    std::optional<X11Relay> relay_;
    Rect screen_;
    Terminal terminal_;
    Window window_ = 0;
    std::optional<Place> stood_, shown_;
};

// A way out of the program once it runs, the terminal standing aside: each checks where the
// terminal then stands.
using WayOut = void (*)(OnADesktop&);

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

// The ways below start under openbox or xfwm4, which centre the terminal over the track.
void stands_aside(OnADesktop& d) {
    ASSERT_FALSE(stands_at(d.client(), d.terminal_.id, *d.stood_))
        << "the manager left it over the track";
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

template <Change change>
void key_9_after_a_change_of_manager(OnADesktop& d) {
    ASSERT_NO_FATAL_FAILURE(stands_aside(d));
    ASSERT_NO_FATAL_FAILURE(change_manager<change>(d));
    // Under the new manager, or none, the keyboard goes to the terminal as the user's click
    // gives it.
    ASSERT_TRUE(
        xdotool(d.desktop_->display(), "windowfocus --sync " + std::to_string(d.terminal_.id)));
    ASSERT_TRUE(d.type("9"));
    EXPECT_TRUE(d.xterm().wait_for([&] { return !d.client().window_exists(d.window_); }));
    EXPECT_TRUE(d.terminal_goes_back()) << d.stood_and_stands();
}

template <Change change>
void a_signal_after_a_change_of_manager(OnADesktop& d) {
    ASSERT_NO_FATAL_FAILURE(stands_aside(d));
    const long pid = d.client().pid_of(d.window_);
    ASSERT_GT(pid, 0);
    ASSERT_NO_FATAL_FAILURE(change_manager<change>(d));
    ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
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
    if (c.arrangement.resizable) {
        REQUIRE_PROGRAMS("Xvnc", "xrandr");
    }
    start(c.arrangement);
    if (HasFatalFailure()) return;
    c.way_out(*this);
}

constexpr Arrangement kOpenboxByHand{"openbox", 1366, 768, false};
constexpr Arrangement kXfwm4ByHand{"xfwm4", 1366, 768, false};
constexpr Arrangement kOverASlowLink{"openbox", 1366, 768, false, true};

// Each manager at both screen sizes, by either start, ended by key 9: openbox and xfwm4 centre
// the terminal over the track, fluxbox and icewm put it at the top left, clear of it. Under
// openbox, the other ways out too, and the changes of manager (under xfwm4 too); over a slow
// link, the signal and key 9 after the user moved the terminal.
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
        BesideCase{"Key9AfterOpenboxReplacedItself", kOpenboxByHand,
                   key_9_after_a_change_of_manager<Change::openbox_replaces_it>},
        BesideCase{"ASignalAfterOpenboxReplacedItself", kOpenboxByHand,
                   a_signal_after_a_change_of_manager<Change::openbox_replaces_it>},
        BesideCase{"Key9AfterTheManagerWasKilled", kOpenboxByHand,
                   key_9_after_a_change_of_manager<Change::killed>},
        BesideCase{"ASignalAfterTheManagerEnded", kOpenboxByHand,
                   a_signal_after_a_change_of_manager<Change::ended>},
        BesideCase{"Key9AfterTheManagerEndedAndAnotherStarted", kOpenboxByHand,
                   key_9_after_a_change_of_manager<Change::ended_and_openbox_next>},
        BesideCase{"Key9AfterTheManagerWasKilled", kXfwm4ByHand,
                   key_9_after_a_change_of_manager<Change::killed>},
        BesideCase{"Key9AfterOpenboxReplacedIt", kXfwm4ByHand,
                   key_9_after_a_change_of_manager<Change::openbox_replaces_it>},
        BesideCase{"Key9AfterAGrabOfTheServer", kOpenboxByHand, key_9_after_a_grab_of_the_server},
        BesideCase{"ASignalDuringAGrabOfTheServer", kOpenboxByHand,
                   a_signal_during_a_grab_of_the_server},
        BesideCase{"Key9AfterTheScreenShrank",
                   {"openbox", 1366, 768, false, false, true},
                   key_9_after_the_screen_shrank},
        BesideCase{"Key9AfterTheScreenShrank",
                   {"xfwm4", 1366, 768, false, false, true},
                   key_9_after_the_screen_shrank},
        BesideCase{"ASignal", kOverASlowLink, a_signal},
        BesideCase{"MovedByTheUserItStays", kOverASlowLink, key_9_once_moved_by_the_user}),
    [](const auto& info) {
        const auto& a = info.param.arrangement;
        return std::string(a.manager) + std::to_string(a.width) +
               (a.by_launcher ? "ByLauncher" : "ByHand") + (a.slow_link ? "OverASlowLink" : "") +
               info.param.name;
    });

}  // namespace
