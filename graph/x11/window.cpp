// The graphics window on X11. All Xlib calls of both threads are made under the canvas
// lock, so the display connection is never used by two threads at once.
//
// Of window_backend.h's duties it leaves out only the picture in words (19): a desktop window
// has no place for them.

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graph/internal/changed_areas.h"
#include "graph/internal/window_geometry.h"
#include "graph/internal/window_thread.h"
#include "graph/x11/colours.h"
#include "graph/x11/display_failure.h"
#include "graph/x11/image.h"
#include "graph/x11/server_wait.h"
#include "graph/x11/startup_watch.h"
#include "graph/x11/terminal_move.h"
#include "graph/x11/terminal_window.h"
#include "graph/x11/window_manager.h"
#include "graph/x11/window_properties.h"
#include "runtime/system.h"
#include "runtime/thread_signals.h"

namespace traktory {
namespace {

// The connection DetectGraph opened, kept for the window: closing it could leave the server
// without clients, and resetting, just when the window connects.
std::optional<OpenedDisplay> detected_connection;

// A connection with the atoms the window layer names already asked for, all in one round trip.
OpenedDisplay open_with_atoms() {
    OpenedDisplay opened = open_display();
    if (opened.display) intern_known_atoms(opened.display);
    return opened;
}

// Making the window is a handful of round trips, each answered at once by a server that
// answers at all; the probe before them may take kServerPatience of its own.
constexpr auto kStartupPatience = 2 * kServerPatience;

// The most a filled rectangle and a shared-memory image take on the connection; a fill's
// rows go in requests of up to kRowsAtOnce rectangles of kRowBytes each.
constexpr std::size_t kFillBytes = 32, kImageBytes = 40, kRowBytes = 8, kRowsAtOnce = 1024;

// The connection to a server that went away or stopped answering. Xlib cannot free it safely
// any more, so it is left alone until the process ends; held here, it stays reachable and
// leak checkers do not count it as lost. Nothing reads it, so its fields are volatile, or the
// compiler would drop the writes.
struct LostConnection {
    Display* volatile display = nullptr;
    GC volatile gc = nullptr;
} lost_connection;

// Xlib's own handlers end the process; neither a failed request nor a lost server may.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

int ignore_io_error(Display*) {
    return 0;
}

// Once the server is gone every later Xlib call on the display is unsafe; the window
// remembers that and draws only into the canvas from then on.
void note_server_lost(Display*, void* connected) {
    *static_cast<bool*>(connected) = false;
}

// What the window holds of the system: the connection, what it made on the server, and
// the descriptors its thread waits on. Used under the canvas lock.
struct OsResources {
    Display* display = nullptr;
    bool connected = false;  // false once the server is gone or has stopped answering
    ::Window window = 0;
    int width = 0, height = 0;  // the window's, as the server last reported them
    GC gc = nullptr;
    Atom delete_window = 0;
    bool managed = false;               // a window manager takes the window's map request
    MemorySharing sharing;              // what the server offers for a shared frame
    unsigned long picture_from = 0;     // the first request that may show the picture
    ::Window terminal = 0;              // the terminal the program was started from, kept in front
    TerminalMove terminal_move;         // and off what the picture shows
    bool placement_due = false;         // the window moved or changed its size
    std::vector<unsigned long> pixels;  // the screen pixel of each palette index
    std::unique_ptr<ConnectionRoom> room;
    std::unique_ptr<X11ImageSender> sender;
    int wake[2] = {-1, -1};  // a pipe that the program's thread writes to
    int timer = -1;          // runs out when pending changes are due
    bool stopping = false;
};

class X11Window final : public WindowThread {
  public:
    using WindowThread::WindowThread;

    ~X11Window() override {
        {
            std::lock_guard guard(canvas_.lock);
            os_.stopping = true;
        }
        wake();
        join();
        if (os_.wake[0] >= 0) close(os_.wake[0]);
        if (os_.wake[1] >= 0) close(os_.wake[1]);
        if (os_.timer >= 0) close(os_.timer);
    }

  private:
    bool showing() const override { return os_.connected && os_.window != 0; }

    void start_timer(std::chrono::nanoseconds after) override { set_timer(after); }
    void stop_timer() override { set_timer(std::chrono::nanoseconds(0)); }

    // Fills go to the server as filled rectangles, which carry no pixels; a resampled window
    // blends their edges, so there they go as pixels too. Pixels go last, from the canvas as
    // it is: they show over the fills whatever came first.
    void send(const ChangedAreas& changes) override {
        if (geometry_->resample()) {
            for (const Rect& area : changes.as_pixels()) repaint(area);
            return;
        }
        const std::size_t requests =
            changes.fills().size() * kFillBytes + changes.rects().size() * kImageBytes;
        if (!os_.room->wait_for(std::min(requests, os_.room->largest_write())))
            return give_up_on_server();
        for (const Fill& f : changes.fills()) {
            // Many rows fill Xlib's buffer, and a flush of it may find the server gone.
            if (!os_.connected) return give_up_on_server();
            XSetForeground(os_.display, os_.gc, os_.sender->pixel(f.colour));
            if (!f.rows.empty()) {
                if (!fill_rows(f.rows)) return give_up_on_server();
                continue;
            }
            const WindowArea area = geometry_->window_area(f.area);
            XFillRectangle(os_.display, os_.window, os_.gc, area.x, area.y,
                           static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
        }
        for (const Rect& area : changes.rects())
            if (!os_.sender->send(os_.gc, canvas_.surface, area)) return give_up_on_server();
        flush_requests();
        // The first picture has gone: the frame for the larger areas to come is made now, and
        // what its round trip read in is handed on as the flush hands it on.
        if (os_.connected && os_.sender->share_frame(canvas_.surface)) flush_requests();
    }

    // In requests that each have room on the connection.
    bool fill_rows(const std::vector<Rect>& rows) {
        std::vector<XRectangle> shown;
        for (std::size_t first = 0; first < rows.size(); first += kRowsAtOnce) {
            const std::size_t count = std::min(kRowsAtOnce, rows.size() - first);
            shown.clear();
            for (std::size_t i = first; i < first + count; ++i) {
                const WindowArea a = geometry_->window_area(rows[i]);
                shown.push_back({static_cast<short>(a.x), static_cast<short>(a.y),
                                 static_cast<unsigned short>(a.width),
                                 static_cast<unsigned short>(a.height)});
            }
            if (!os_.connected || !os_.room->wait_for(kFillBytes + count * kRowBytes)) return false;
            XFillRectangles(os_.display, os_.window, os_.gc, shown.data(), static_cast<int>(count));
        }
        return true;
    }

    // A server that has not read for kServerPatience is taken for lost, as one that is gone:
    // the window thread ends and the connection is left alone.
    void give_up_on_server() {
        os_.connected = false;
        wake();
    }

    void run(std::promise<bool>& ready) override {
        const ThreadSignals signals;
        std::string failure;
        {
            std::lock_guard guard(canvas_.lock);
            StartupWatch watch(kStartupPatience);
            os_.timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
            if (os_.timer < 0 || pipe2(os_.wake, O_CLOEXEC | O_NONBLOCK) != 0)
                failure = std::string("cannot open a window (") + std::strerror(errno) + ")";
            else
                failure = create();
            if (failure.empty() && !show(watch))
                failure = "the X server went away while the window was being shown";
            if (!failure.empty()) disconnect();
        }
        if (!failure.empty())
            (void)std::fprintf(stderr, "%s\n", window_creation_failure(failure).c_str());
        ready.set_value(failure.empty());
        if (failure.empty()) handle_events();
    }

    // Connects (or takes the connection DetectGraph opened), creates the window in the size
    // the mode asks for and maps it; why it could not, if it could not.
    std::string create() {
        const OpenedDisplay opened = detected_connection
                                         ? *std::exchange(detected_connection, std::nullopt)
                                         : open_with_atoms();
        os_.display = opened.display;
        if (!os_.display) return opened.failure;
        StartupWatch::follow(os_.display);
        os_.connected = true;
        os_.room = std::make_unique<ConnectionRoom>(os_.display);
        XSetErrorHandler(ignore_x_error);
        XSetIOErrorHandler(ignore_io_error);
        XSetIOErrorExitHandler(os_.display, note_server_lost, &os_.connected);

        Display* display = os_.display;
        const int screen = DefaultScreen(display);
        Visual* visual = DefaultVisual(display, screen);
        const int depth = DefaultDepth(display, screen);
        os_.pixels = pixel_table(display, visual);
        const unsigned long black = os_.pixels[0];
        XRectangle area{0, 0, static_cast<unsigned short>(DisplayWidth(display, screen)),
                        static_cast<unsigned short>(DisplayHeight(display, screen))};
        if (mode_ == WindowMode::maximized) area = work_area(display);
        if (mode_ == WindowMode::chosen)
            area = chosen_area(
                display, window_manager_running(display) ? frame_extents(display) : Extents{});

        XSetWindowAttributes attributes{};
        attributes.background_pixel = black;
        attributes.border_pixel = black;
        attributes.event_mask = ExposureMask | StructureNotifyMask;
        os_.window = XCreateWindow(display, RootWindow(display, screen), area.x, area.y, area.width,
                                   area.height, 0, depth, InputOutput, visual,
                                   CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
        if (os_.window == 0) return "the X server made no window";
        os_.width = area.width;
        os_.height = area.height;
        os_.gc = XCreateGC(display, os_.window, 0, nullptr);
        if (!os_.gc) return "the X server made no graphics context";
        os_.sharing = memory_sharing(display);
        os_.delete_window = set_window_properties(display, os_.window, mode_, area, choice_.icon);
        os_.terminal = terminal_window(display, os_.window);
        if (os_.terminal != 0) os_.terminal_move.begin(display, os_.terminal);
        os_.managed = maps_redirected(display);
        XMapWindow(display, os_.window);
        return "";
    }

    // The chosen client size, or where the work area has no room for it in its frame, the
    // largest of the same shape that fits, to show the canvas resampled.
    XRectangle chosen_area(Display* display, const Extents& frame) const {
        const XRectangle work = work_area(display);
        const long room_width = work.width - frame.left - frame.right;
        const long room_height = work.height - frame.top - frame.bottom;
        const WindowSize client =
            chosen_client_within({choice_.width, choice_.height}, room_width, room_height);
        return {0, 0, static_cast<unsigned short>(client.width),
                static_cast<unsigned short>(client.height)};
    }

    // A window manager that did not tell its frame beforehand has put it around the window
    // now; where the window in its frame runs out of the work area, it is made smaller.
    void fit_chosen_into_frame(unsigned width, unsigned height) {
        const Extents frame = frame_extents(os_.display, os_.window);
        if (!frame.known) return;
        const XRectangle fits = chosen_area(os_.display, frame);
        if (fits.width < width || fits.height < height)
            XResizeWindow(os_.display, os_.window, fits.width, fits.height);
    }

    // A window manager may give the window another size or a frame before it shows: then
    // the client area's size at the first exposure is the surface's size. Without one the
    // server maps the window at once in the size asked for, and the program draws its
    // picture meanwhile.
    bool show(StartupWatch& watch) {
        if (os_.managed && !wait_until_exposed(watch)) return false;
        prepare_picture();
        return os_.connected;
    }

    // A window manager that is still starting may drop the map request, so it is repeated,
    // and after a few seconds the window is left to paint itself whenever it shows.
    bool wait_until_exposed(StartupWatch& watch) {
        constexpr int kRemapMs = 500;
        constexpr int kMapAttempts = 10;
        for (int attempt = 1; attempt < kMapAttempts;) {
            bool exposed = false;
            while (!exposed && XPending(os_.display) > 0) {
                XEvent event;
                XNextEvent(os_.display, &event);
                watch.moved();
                exposed = event.type == Expose;
                if (event.type == ConfigureNotify && event.xconfigure.window == os_.window) {
                    os_.width = event.xconfigure.width;
                    os_.height = event.xconfigure.height;
                }
            }
            if (!os_.connected) return false;
            if (exposed) break;
            pollfd server{ConnectionNumber(os_.display), POLLIN, 0};
            if (poll(&server, 1, kRemapMs) == 0) {
                XMapWindow(os_.display, os_.window);
                ++attempt;
            }
        }
        return true;
    }

    // The surface in the client area's size, and the means to show it. The window's
    // background is black, as the canvas is: nothing needs to be sent for it, and what the
    // server exposed before the requests that follow shows the surface as it is.
    void prepare_picture() {
        // The new window went in front; the menu's terminal goes back there.
        if (os_.terminal != 0) stack_below(os_.display, os_.window, os_.terminal);
        geometry_.emplace(mode_, choice_, WindowSize{os_.width, os_.height});
        canvas_.surface = Surface(geometry_->canvas().width, geometry_->canvas().height);
        if (mode_ == WindowMode::chosen)
            fit_chosen_into_frame(static_cast<unsigned>(os_.width),
                                  static_cast<unsigned>(os_.height));
        place_terminal();
        flush_requests();
        os_.sender = std::make_unique<X11ImageSender>(
            os_.display, DefaultVisual(os_.display, DefaultScreen(os_.display)),
            DefaultDepth(os_.display, DefaultScreen(os_.display)), os_.pixels, geometry_->scale(),
            os_.window, geometry_->resample() == nullptr, os_.sharing, *os_.room, os_.connected);
        os_.picture_from = NextRequest(os_.display);
    }

    // Waits for the server, for the program's thread and for the timer of pending drawing,
    // which shows the picture of a program that does not wait in the console library (or of
    // a long run of drawing). Idle, nothing wakes it.
    void handle_events() {
        for (;;) {
            pollfd fds[] = {{ConnectionNumber(os_.display), POLLIN, 0},
                            {os_.wake[0], POLLIN, 0},
                            {os_.timer, POLLIN, 0}};
            poll(fds, 3, -1);
            std::lock_guard guard(canvas_.lock);
            char drained[64];
            while (read(os_.wake[0], drained, sizeof drained) > 0) {
            }
            std::uint64_t expired;
            const bool due = read(os_.timer, &expired, sizeof expired) > 0;
            if (os_.stopping) break;
            // Everything written was flushed already: reading is all that is left to do.
            while (showing() && XEventsQueued(os_.display, QueuedAfterReading) > 0) {
                XEvent event;
                XNextEvent(os_.display, &event);
                handle(event);
            }
            if (!showing()) break;
            if (os_.placement_due &&
                server_answers(os_.display, *os_.room, os_.window, os_.connected))
                place_terminal();
            if (due) flush();
            // The placement's round trips read what came meanwhile (the exposure that follows
            // a new size).
            wake_for_queued_events();
        }
        std::lock_guard guard(canvas_.lock);
        disconnect();
    }

    // Repaints what was exposed, and all of a resampled window that changed its size; the
    // window manager's close request ends the window.
    void handle(const XEvent& event) {
        if (os_.terminal_move.follow(event)) return;
        if (event.type == ConfigureNotify) {
            os_.placement_due = os_.terminal != 0;
            if (geometry_->follow_client_size({event.xconfigure.width, event.xconfigure.height}))
                repaint(canvas_.surface.bounds());
        } else if (event.type == Expose) {
            const XExposeEvent& e = event.xexpose;
            if (e.serial < os_.picture_from) return;
            const Rect area = geometry_->canvas_area({e.x, e.y, e.width, e.height});
            if (!area.empty()) repaint(area);
        } else if (event.type == ClientMessage &&
                   static_cast<Atom>(event.xclient.data.l[0]) == os_.delete_window) {
            disconnect();
        }
    }

    // Ends the window and the connection. A connection whose server is gone is kept as it
    // is: Xlib is not safe to call on it any more, not even to close it. Closing waits for
    // the server, so it is asked first whether it still answers.
    void disconnect() {
        if (!os_.display) return;
        if (os_.connected && os_.window != 0 &&
            !server_answers(os_.display, *os_.room, os_.window, os_.connected))
            os_.connected = false;
        if (os_.sender) os_.sender->release(os_.connected);
        if (os_.connected) {
            follow_terminal_until_now();
            os_.terminal_move.put_back(os_.display);
            if (os_.window != 0) XDestroyWindow(os_.display, os_.window);
            XFreeGC(os_.display, os_.gc);
            XCloseDisplay(os_.display);
        } else {
            os_.terminal_move.abandon();
            lost_connection.display = os_.display;
            lost_connection.gc = os_.gc;
        }
        os_.display = nullptr;
        os_.gc = nullptr;
        os_.connected = false;
        os_.window = 0;
    }

    // What the window manager told of the terminal before the server answered, the user's
    // last move of it say, decides whether it goes back: the window thread, ending, may not
    // have read it yet. Other events do not matter any more.
    void follow_terminal_until_now() {
        while (XEventsQueued(os_.display, QueuedAlready) > 0) {
            XEvent event;
            XNextEvent(os_.display, &event);
            os_.terminal_move.follow(event);
        }
    }

    // Moves the terminal off the track and the result as the window now shows them on the
    // screen. Makes round trips: the server has just answered.
    void place_terminal() {
        os_.placement_due = false;
        if (os_.terminal == 0) return;
        Display* display = os_.display;
        int x = 0, y = 0;
        ::Window child = 0;
        if (!XTranslateCoordinates(display, os_.window, DefaultRootWindow(display), 0, 0, &x, &y,
                                   &child))
            return;
        const Rect window{x, y, x + os_.width - 1, y + os_.height - 1};
        auto on_screen = [&](const std::vector<Rect>& areas) {
            std::vector<Rect> shown;
            for (const Rect& area : areas) {
                const Rect drawn = intersect(area, canvas_.surface.bounds());
                if (drawn.empty()) continue;
                const WindowArea a = geometry_->window_area(drawn);
                const Rect screen = intersect(
                    {x + a.x, y + a.y, x + a.x + a.width - 1, y + a.y + a.height - 1}, window);
                if (!screen.empty()) shown.push_back(screen);
            }
            return shown;
        };
        const XRectangle work = work_area(display);
        os_.terminal_move.place(
            display,
            {.keep_clear = on_screen(choice_.in_sight.keep_clear),
             .never_cover = on_screen(choice_.in_sight.never_cover)},
            {work.x, work.y, work.x + work.width - 1, work.y + work.height - 1});
    }

    // Sends a rectangle of the canvas again and flushes it to the server.
    void repaint(Rect area) {
        const Resample* r = geometry_->resample();
        const bool sent =
            r ? os_.sender->send(os_.gc, canvas_.surface, *r, area)
              : os_.room->wait_for(kImageBytes) && os_.sender->send(os_.gc, canvas_.surface, area);
        if (!sent) return give_up_on_server();
        flush_requests();
    }

    void flush_requests() {
        if (!os_.connected) return;
        XFlush(os_.display);
        // Xlib may have read events while it wrote.
        wake_for_queued_events();
    }

    // Events Xlib has read into its queue, where the window thread's poll does not see them,
    // are handled once it wakes.
    void wake_for_queued_events() {
        if (os_.connected && XEventsQueued(os_.display, QueuedAlready) > 0) wake();
    }

    // Arms the timer to run out once after the time; zero disarms it.
    void set_timer(std::chrono::nanoseconds after) {
        itimerspec when{};
        when.it_value.tv_nsec = static_cast<long>(after.count());
        timerfd_settime(os_.timer, 0, &when, nullptr);
    }

    // Wakes the window thread from its poll, to look at the server or to end.
    void wake() {
        const char byte = 1;
        if (write(os_.wake[1], &byte, 1) < 0) {
            // The pipe is full, so the thread is awake already.
        }
    }

    OsResources os_;
    // Settled once the window has shown itself, before anything is drawn in it.
    std::optional<WindowGeometry> geometry_;
};

}  // namespace

WindowMode detect_window_mode() {
    auto& detected = detected_connection;
    const StartupWatch watch(kStartupPatience);
    if (!detected) detected = open_with_atoms();
    if (!detected->display) return WindowMode::maximized;
    StartupWatch::follow(detected->display);
    return window_manager_running(detected->display) ? WindowMode::maximized : WindowMode::screen;
}

std::unique_ptr<Window> open_window(WindowMode mode, const WindowChoice& choice, Canvas& canvas) {
    give_back(Taken::terminal_place, {.at_once = put_terminal_back_at_once});
    return started(std::make_unique<X11Window>(mode, choice, canvas));
}

}  // namespace traktory
