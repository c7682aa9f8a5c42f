// The program started from an 80 x 24 xterm on a desktop: where the window manager puts the
// terminal over the track, it stands aside for the run, over the sky or the grass, keeps the
// keyboard, and goes back where it stood on every way out, unless the user moved it.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "graph/internal/window_backend.h"
#include "race/race.h"
#include "scene/landscape.h"
#include "tests/support/desktop.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/tmux.h"
#include "tests/support/window_picture.h"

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
};

void PrintTo(const Arrangement& a, std::ostream* out) {
    *out << a.manager << " at " << a.width << "x" << a.height
         << (a.by_launcher ? ", by a launcher" : ", by hand");
}

// The desktop with the program started from its terminal, shown and settled.
class OnADesktop {
  public:
    // Starts the program from an 80 x 24 xterm on the desktop, after a first xterm has shown
    // where the manager puts a new one; waits until the track shows as drawn.
    void start(const Arrangement& a) {
        desktop_ = std::make_unique<Desktop>(a.manager, a.width, a.height);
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
        const std::string program = quoted(TRAKTORY_BINARY);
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
    Rect screen_;
    Terminal terminal_;
    Window window_ = 0;
    std::optional<Place> stood_, shown_;
};

class TerminalBeside : public ::testing::TestWithParam<Arrangement>, public OnADesktop {};

TEST_P(TerminalBeside, LeavesTheRaceInSightAndGoesBackAfterwards) {
    REQUIRE_PROGRAMS("Xvfb", GetParam().manager, "dbus-run-session", "xterm", "xdotool");
    start(GetParam());
    if (HasFatalFailure()) return;
    EXPECT_TRUE(client().has_focus_within(terminal_.id));

    // A race typed into the terminal: its result shows on the track, whoever won. (On a screen
    // 1366 wide the tractors end on the strip, so it is compared before the race only.)
    ASSERT_TRUE(type("3"));
    EXPECT_TRUE(xterm().wait_for([&] {
        return !text_in_window(result_rows(client(), *shown_, screen_), shown_->width).empty();
    }));
    EXPECT_TRUE(client().has_focus_within(terminal_.id));

    // Key 9 ends the program, and the terminal stands where it stood.
    ASSERT_TRUE(type("9"));
    EXPECT_TRUE(xterm().wait_for([&] { return !client().window_exists(window_); }));
    EXPECT_TRUE(terminal_goes_back()) << stood_and_stands();
    EXPECT_TRUE(desktop_->manager_running());
}

// Each manager at both screen sizes, by either start: openbox and xfwm4 centre the terminal
// over the track, fluxbox and icewm put it at the top left, clear of it.
INSTANTIATE_TEST_SUITE_P(Desktops, TerminalBeside,
                         ::testing::Values(Arrangement{"openbox", 1366, 768, false},
                                           Arrangement{"openbox", 1920, 1080, true},
                                           Arrangement{"xfwm4", 1366, 768, true},
                                           Arrangement{"xfwm4", 1920, 1080, false},
                                           Arrangement{"fluxbox", 1366, 768, true},
                                           Arrangement{"fluxbox", 1920, 1080, false},
                                           Arrangement{"icewm", 1366, 768, false},
                                           Arrangement{"icewm", 1920, 1080, true}),
                         [](const auto& info) {
                             const auto& a = info.param;
                             return std::string(a.manager) + std::to_string(a.width) +
                                    (a.by_launcher ? "ByLauncher" : "ByHand");
                         });

}  // namespace

namespace {

enum class WayOut { signal, window_closed, moved_by_the_user };

struct WayOutCase {
    const char* name;
    WayOut way;
};

void PrintTo(const WayOutCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalPutBack : public ::testing::TestWithParam<WayOutCase>, public OnADesktop {};

// Under openbox, which centres the terminal over the track: a signal that ends the program and
// the window closed by the user put the terminal back too (key 9 is above); a terminal the user
// has moved meanwhile stays where the user put it.
TEST_P(TerminalPutBack, OnEveryWayOutUnlessTheUserMovedIt) {
    REQUIRE_PROGRAMS("Xvfb", "openbox", "xterm", "xdotool");
    start({"openbox", 1366, 768, false});
    if (HasFatalFailure()) return;
    ASSERT_FALSE(stands_at(client(), terminal_.id, *stood_)) << "openbox left it over the track";
    switch (GetParam().way) {
        case WayOut::signal: {
            const long pid = client().pid_of(window_);
            ASSERT_GT(pid, 0);
            ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
            EXPECT_TRUE(terminal_goes_back()) << stood_and_stands();
            break;
        }
        case WayOut::window_closed:
            client().ask_manager_to_close(window_);
            EXPECT_TRUE(terminal_goes_back()) << stood_and_stands();
            break;
        case WayOut::moved_by_the_user: {
            const auto placed = client().place(terminal_.id);
            ASSERT_TRUE(placed);
            const Place moved{placed->x + 40, placed->y - 10, placed->width, placed->height,
                              placed->frame};
            client().move(terminal_.id, placed->frame.left + 40, placed->frame.top - 10);
            ASSERT_TRUE(xterm().wait_for([&] { return stands_at(client(), terminal_.id, moved); }));
            ASSERT_TRUE(type("9"));
            EXPECT_TRUE(xterm().wait_for([&] { return !client().window_exists(window_); }));
            // The manager has handled every request that came before it shows a new window.
            const Terminal after = start_terminal(*desktop_, "", "after");
            ASSERT_NE(after.id, 0u);
            EXPECT_TRUE(stands_at(client(), terminal_.id, moved)) << stood_and_stands();
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WaysOut, TerminalPutBack,
                         ::testing::Values(WayOutCase{"ASignal", WayOut::signal},
                                           WayOutCase{"TheWindowClosed", WayOut::window_closed},
                                           WayOutCase{"MovedByTheUserItStays",
                                                      WayOut::moved_by_the_user}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
