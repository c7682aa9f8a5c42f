/*
 * Brings up a desktop with a window manager, starts the program from an xterm there and waits
 * until its window is drawn and uncovered. A first, short-lived terminal shows where the manager
 * places a new one; the real terminal is then compared with that place. Screenshots are taken in
 * screen coordinates and held against an offscreen drawing in window coordinates, so the helpers
 * translate and clip between the two.
 */
#include <gtest/gtest.h>

#include "tests/support/on_a_desktop.h"

#include <algorithm>

#include "graph/internal/window_backend.h"
#include "race/race.h"
#include "scene/landscape.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/tmux.h"
#include "tests/support/window_picture.h"

namespace testing_support {
namespace {

using Place = X11Client::Place;
using traktory::Rect;

// The part of the drawing's area (in the window's pixels, scale 1) that lies on the screen, in
// the screen's coordinates.
Rect on_screen(const Place& window, const Rect& area, const Rect& screen) {
    // Rect edges are inclusive, hence the - 1. For a 640 wide window at x = -10, columns 0 to 639
    // become -10 to 629, and the clip to the screen leaves 0 to 629.
    const Rect drawn = traktory::intersect(area, {0, 0, window.width - 1, window.height - 1});
    return traktory::intersect({window.x + drawn.left, window.y + drawn.top, window.x + drawn.right,
                                window.y + drawn.bottom},
                               screen);
}

// Whether a screenshot of the area shows the window's drawing there: nothing stands over it.
bool shows_as_drawn(X11Client& client, const Place& window, const Rect& area, const Rect& screen,
                    const std::vector<traktory::Rgb>& drawing) {
    const Rect shown = on_screen(window, area, screen);
    // An area wholly off the screen counts as not shown; otherwise the loop below would compare
    // nothing and succeed.
    if (shown.empty()) return false;
    const auto seen = client.screenshot(shown);
    if (seen.size() != static_cast<std::size_t>(shown.width()) * shown.height()) return false;
    // x and y are screen positions: the screenshot is indexed from the shown area's corner, the
    // drawing from the window's corner.
    for (int y = shown.top; y <= shown.bottom; ++y)
        for (int x = shown.left; x <= shown.right; ++x)
            if (seen[static_cast<std::size_t>(y - shown.top) * shown.width() + x - shown.left] !=
                drawing[static_cast<std::size_t>(y - window.y) * window.width + x - window.x])
                return false;
    return true;
}

}  // namespace

std::vector<traktory::Rgb> result_rows(X11Client& client, const Place& window, const Rect& screen) {
    const Rect text = result_text_area();
    const Rect rows = on_screen(window, {0, text.top, window.width - 1, text.bottom}, screen);
    // Rows above the text keep the default colour, so the text stays at its real height in the
    // picture and readers can use window coordinates.
    std::vector<traktory::Rgb> picture(static_cast<std::size_t>(window.width) * (text.bottom + 1));
    // Rows partly off the screen would not line up with the picture's width, so the picture is
    // returned without them.
    if (rows.width() != window.width || rows.height() != text.height()) return picture;
    const auto seen = client.screenshot(rows);
    if (seen.size() != static_cast<std::size_t>(rows.width()) * rows.height()) return picture;
    std::copy(seen.begin(), seen.end(),
              picture.begin() + static_cast<std::ptrdiff_t>(text.top) * window.width);
    return picture;
}

// The title and arguments go into a shell command line unquoted, so the caller quotes what needs
// it. With exec the shell becomes xterm, and the process held is the terminal itself. The id stays
// 0 when no window with the title turns up.
Terminal start_terminal(Desktop& desktop, const std::string& arguments, const std::string& title) {
    Terminal t;
    t.process = std::make_unique<PtyProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "exec xterm -title " + title + " " + arguments},
        desktop.env());
    const auto found = desktop.client().find_window(title);
    if (found) t.id = found->id;
    return t;
}

// A window without a place counts as standing elsewhere, so a poll simply goes on.
bool stands_at(X11Client& client, Window id, const Place& where) {
    const auto now = client.place(id);
    return now && now->x == where.x && now->y == where.y;
}

std::string where(X11Client& client, Window id) {
    const auto now = client.place(id);
    return now ? std::to_string(now->x) + "," + std::to_string(now->y) : "nowhere";
}

void PrintTo(const Arrangement& a, std::ostream* out) {
    *out << a.manager << " at " << a.width << "x" << a.height
         << (a.by_launcher ? ", by a launcher" : ", by hand")
         << (a.slow_link ? ", over a slow link" : "") << (a.resizable ? ", resizable" : "");
}

// The ASSERT macros return from this function alone, so a caller has to check for a fatal failure
// before it uses the terminal or window.
void OnADesktop::start(const Arrangement& a) {
    desktop_ = std::make_unique<Desktop>(a.manager, a.width, a.height, a.resizable);
    ASSERT_TRUE(desktop_->ready());
    screen_ = {0, 0, a.width - 1, a.height - 1};
    X11Client& client = desktop_->client();
    {
        // The first terminal must be gone before the second starts, since a manager may place a
        // new window by those already there.
        Terminal first = start_terminal(*desktop_, "", "first");
        ASSERT_NE(first.id, 0u);
        stood_ = client.place(first.id);
        first.process.reset();
        ASSERT_TRUE(desktop_->manager().wait_for([&] { return !client.window_exists(first.id); }));
    }
    ASSERT_TRUE(stood_);
    std::string program = quoted(TRAKTORY_BINARY);
    // Only the program goes through the relay; the terminal and the test's own client keep the
    // direct connection.
    if (a.slow_link) {
        relay_.emplace(desktop_->display(), kSlowLink);
        program = "env DISPLAY=" + relay_->display() + " " + program;
    }
    // With -hold the xterm stays open after the program ends, so its place can still be checked.
    // Started by hand, the first read holds the program back until Return is typed, and the last
    // read keeps the terminal open afterwards.
    terminal_ = start_terminal(*desktop_,
                               a.by_launcher
                                   ? "-hold -e " + program
                                   : "-e sh -c " + quoted("read line; " + program + "; read line"),
                               "terminal");
    ASSERT_NE(terminal_.id, 0u);
    // Focus is needed before the Return below, which xdotool types into whatever window has the
    // keyboard.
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
        // The scene is drawn again only when the window's size has changed, so drawn has the size
        // of the window it is compared with, and most polls stay cheap.
        if (!shown_ || now->width != shown_->width || now->height != shown_->height)
            drawn = offscreen(now->width, now->height, scene);
        shown_ = now;
        return shows_as_drawn(client, *shown_, track_area(), screen_, drawn);
    })) << "the terminal stands at "
        << where(client, terminal_.id);
    ASSERT_TRUE(shown_);
}

// A terminal still at its first place means that it was not moved away from the track.
void stands_aside(OnADesktop& d) {
    ASSERT_FALSE(stands_at(d.client(), d.terminal_.id, *d.stood_))
        << "the manager left it over the track";
}

}  // namespace testing_support
