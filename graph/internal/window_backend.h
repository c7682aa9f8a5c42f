#pragma once

// What a window backend must do. One backend per system (x11/, win32/, web/), picked by the
// build, provides the two functions at the end of this file and the Window they return; on
// Linux two (x11/, wayland/) provide their own, and internal/linux_windows.cpp provides these
// two over them, picking one for the run (linux_window_systems.h);
// null/, the least backend that keeps the contract, has no window and serves the unit tests.
// graph.cpp calls them; everything the drawing API promises about the window rests on what
// is written here. A new backend is a folder of graph/ (which tests/scripts/check_layers.sh
// knows it by) whose sources graph/CMakeLists.txt picks for its system; it keeps the duties
// below, one a line, each told in full further down, and its opening comment says which of
// them it does not do, and why.
//
//  1. detect_window_mode(): say which of the maximized and the screen-sized window is larger.
//  2. open_window(): open the window in the size the mode asks for, off the program's thread,
//     without taking the keyboard from the terminal or console the menu is in.
//  3. Title it kWindowTitle.
//  4. Give it the icon drawn in choice.icon, where the system shows one (none when empty).
//  5. Size the canvas to the client area in whole blocks of the scale, at least 1 x 1.
//  6. Lower a scale that is the desktop's until the canvas holds the picture, down to 1.
//  7. Show a chosen window that came out smaller than chosen resampled, on the chosen canvas.
//  8. Move the terminal the program was started from off choice.in_sight, where it may.
//  9. Paint the new window from the canvas and return once it has shown itself; on failure,
//     say why where the user sees it and return nullptr.
// 10. present(): note a changed rectangle without waiting; with no window showing, drop it.
// 11. flush(): hand every pending change to the screen, converted from the canvas as it is
//     now, and send it on; with nothing pending, return at once.
// 12. Show each change no later than kLongestWait after present(), by a timer that flushes.
// 13. Repaint every damaged area from the canvas, a canvas pixel a block of the scale.
// 14. Hold the canvas lock whenever it uses what present() and flush() use, and never while
//     it waits for events.
// 15. On the close request, destroy the window and end; the program draws on, into the canvas.
// 16. When the Window is destroyed, end, destroy the window and free what it holds; changes
//     still pending are not shown.
// 17. Never end the process on a failed request or a lost window system, nor wait on it
//     without a bound; a lost one counts as closed, a silent one is taken up when it answers.
// 18. On a POSIX system, block every signal on the window thread but its own faults.
// 19. describe(): put the picture in words, where the system has a place for them.
//
// Two threads meet in a backend. The program's thread draws into the canvas and calls
// present() and flush(); the backend's window thread creates the window, serves the window
// system and destroys the window again. WindowThread (window_thread.h) is the base for such a
// backend: it keeps the changes pending for the screen and implements present() and flush()
// over four hooks of the backend's.
//
// The window thread's duties:
// - it creates the window, with kWindowTitle as its title, in the size the mode asks for,
//   without taking the keyboard from the terminal or console the menu is in, and sizes the
//   canvas to the window's client area in whole blocks of the scale (duties 2, 3 and 5);
// - it repaints every area the window system reports damaged (exposed, uncovered) from the
//   canvas, under the canvas lock, each canvas pixel as a block of scale x scale window
//   pixels; the picture is never drawn again from anything but the canvas (13);
// - it calls flush() when the changes pending have waited kLongestWait (see present(); 12);
// - on the close request (the user closes the window through the window manager or the
//   system) it destroys the window and ends; the program goes on, its later drawing updates
//   only the canvas, and present() and flush() return at once (15);
// - when the Window is destroyed (at the program's exit, or when InitGraph opens another),
//   the destructor tells it to end, it destroys the window and frees what it holds, and the
//   destructor waits for it; changes still pending then are not shown (16);
// - it holds the canvas lock whenever it uses what present() and flush() use too (the canvas,
//   the connection or the device context they draw through), and never while it waits for
//   events (14);
// - on a POSIX system it blocks every signal, so that signals reach the program's thread,
//   which restores the terminal on them, but the faults of its own instructions (SIGSEGV,
//   SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS), which the kernel cannot hold back: left open,
//   they run the same handler on the window thread (18; runtime/thread_signals.h).
//
// A web page (web/) has one thread, the program's, and the browser shows the page only
// while that thread waits. There the backend has no window thread and no timer: present()
// notes the change, flush() has it painted onto the page's canvas as the program next
// yields to the browser, and since every wait of the program begins with a flush and
// yields, nothing is shown later than the next wait, which is what kLongestWait gives the
// others. The page's viewport is its screen, the window's title follows the page's own name
// in its title, the canvas is never closed, and the destructor paints what is still
// pending, since the page stays when the program ends.
//
// Neither a failed request nor a lost window system (the X server ends or drops the
// connection) ends the process: the backend ignores the one, and after the other makes no
// further call on the connection, not even to free it, and behaves as after the close
// request. No call waits on the window system without a bound: one that has not moved for a
// few seconds (on X11: read nothing, or not answered a round trip, for 3 s) is sent nothing
// more, as if the window were closed, until it answers again (another client had grabbed the
// server, or it was stopped); then the window is painted anew from the canvas and shows the
// drawing from then on. At the end the backend waits for a silent one within the same bound,
// then leaves it as lost (17).
//
// The window's face (duties 4 and 8): the icon is made from choice.icon, resampled to each
// size the system's taskbar and window lists pick from (X11: _NET_WM_ICON at 16 to 128
// pixels; Windows: the big and the small icon of the sizes the system asks for). Where the
// system lets a program move another's window (X11, with the terminal's window known to the
// window manager), the terminal the program was started from is moved off the in_sight areas
// (WindowChoice, in graph.h) for the program's run, and put back at its end unless the user
// moved it meanwhile; elsewhere the user moves it.
//
// The scale (duties 5 to 7): each canvas pixel shows as a block of scale x scale window
// pixels. A scale the user chose stays; one that is the desktop's (choice.scale_from_desktop)
// is lowered, one step at a time while above 1, until the client area in blocks holds
// choice.picture_width x picture_height. A chosen window that the screen had no room for
// keeps the chosen canvas, resampled by area to the client area (resample.h), and shows it at
// whatever size the window manager gives it later. WindowThread does all three for a backend
// with a window thread (fit_canvas, follow_client_size).

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>

#include "graph/graph.h"
#include "graph/surface.h"

namespace traktory {

constexpr char kWindowTitle[] = "Graph window application";

// The backing image and the lock that the program's thread and the window thread share. The
// backend sets the surface's size once, while opening the window; the size then stays until
// the window goes (GetMaxX and GetMaxY read it).
struct Canvas {
    std::mutex lock;
    Surface surface;
};

// The window the screen allows: a maximized one (in the desktop's work area), or a framed one
// as large as the screen (on X11 without a window manager: one that covers the screen); or a
// window whose client area has the size the user chose, placed where the system puts new
// windows. The numbers are the modes DetectGraph returns and InitGraph takes.
enum class WindowMode : std::int16_t { maximized = 0, screen = 1, chosen = 2 };

class Window {
  public:
    // Ends the window thread, which destroys the window; returns once it has ended. Called on
    // the program's thread without the canvas lock.
    virtual ~Window() = default;

    // Takes note of a changed rectangle of the canvas (never empty, clipped to the canvas);
    // fill: the one colour it was filled with, if it was, which a backend may draw without
    // the pixels. Called on the program's thread after every drawing call that drew into the
    // canvas, with the canvas lock held; it must not wait for the window system. What
    // changed reaches the screen at the next flush(), and never later than kLongestWait
    // after the call (as closely as the system's timer allows): the first change after a
    // flush starts a timer of the window thread's that calls flush() when it runs out, and a
    // flush before then stops it. With no window to show it in (not yet shown, closed, its
    // server lost or silent) the change is dropped. Duties 10 and 12.
    virtual void present(Rect changed, std::optional<std::uint8_t> fill) = 0;
    // The same for a change that painted only rows of one colour within the rectangle (a
    // filled ellipse): rows, from top to bottom, which a backend may draw without the pixels.
    // Called as present() is; a backend that takes pixels alone has it present the rectangle.
    virtual void present_rows(Rect changed, std::uint8_t /*colour*/,
                              std::span<const Rect> /*rows*/) {
        present(changed, std::nullopt);
    }

    // Hands every change pending to the screen, converted from the canvas as it is now, and
    // sends it on to the window system rather than leaving it queued in the process;
    // afterwards nothing is pending. Called with the canvas lock held: on the program's
    // thread before every console call that waits or writes (ClrScr, Writeln, ReadKey,
    // Readln, Delay, through runtime's before_waiting), so that the console never runs ahead
    // of the picture; and on the window thread when the timer runs out. With nothing pending
    // it returns at once, as it mostly does. Duty 11.
    virtual void flush() = 0;

    // The picture in words (see describe_picture); only a web page has a place for them.
    // Duty 19.
    virtual void describe(std::string_view /*label*/, std::string_view /*news*/) {}

    static constexpr std::chrono::milliseconds kLongestWait{1};
};

// Which of the maximized window and the screen-sized one has the larger client area, for
// DetectGraph; called on the program's thread, only when the user chose no size, before
// open_window. X11 takes the maximized window where a window manager runs (and where no
// display opens: open_window then says why); the connection it opens to ask is kept for
// open_window, so that the server is not left without clients, and resetting, in between.
// Windows compares the two client areas. A web page has only its viewport: maximized. On Linux
// the window system for the run is settled here (choice.system), or in open_window where
// DetectGraph was not called; Wayland's window is maximized. Duty 1.
WindowMode detect_window_mode(const WindowChoice& choice);

// Starts the window thread, which opens the window in the mode (the choice: the size of a
// chosen window, and the scale), sizes the canvas to its client area divided by the scale
// (a desktop's scale lowered as WindowChoice says; at least one pixel either way), paints it from
// the canvas (black, as a new surface is; on X11 the window's black background shows it without a
// request) and reports back; returns once the window has shown itself (on X11 where a window
// manager maps it: its first exposure, or after a few seconds without one, for a manager that does
// not; without one the server maps it as it is asked, in the size asked for, and the program draws
// meanwhile), on the program's thread, without the canvas lock. On failure it says why where the
// user sees it (standard error on X11, with the reason the display did not open; a message box on
// Windows; standard error on the web, which the page shows in its console) and returns nullptr.
// web: the maximized window's client area is the room the page gives a picture that fills it (its
// viewport, where that holds the picture with the console over the grass; else the picture's own
// size, which the page then shows smaller, resampled); the canvas is sized and painted at once, and
// again at the size the page shows it at whenever that changes. Duties 2 to 9.
std::unique_ptr<Window> open_window(WindowMode mode, const WindowChoice& choice, Canvas& canvas);

}  // namespace traktory
