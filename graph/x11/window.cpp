// The graphics window on X11. All Xlib calls of both threads are made under the canvas
// lock, so the display connection is never used by two threads at once.

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "graph/internal/changed_areas.h"
#include "graph/internal/window_thread.h"
#include "graph/x11/colours.h"
#include "graph/x11/display_failure.h"
#include "graph/x11/image.h"
#include "graph/x11/terminal_window.h"
#include "graph/x11/window_manager.h"
#include "graph/x11/window_properties.h"

namespace traktory {
namespace {

// The connections this backend keeps beyond one window's life.
struct KeptConnections {
    // The connection DetectGraph opened, kept for the window: closing it could leave the
    // server without clients, and resetting, just when the window connects.
    std::optional<OpenedDisplay> detected;
    // The connection to a server that went away. Xlib cannot free it safely any more, so it
    // is left alone until the process ends; kept here, it stays reachable and leak checkers
    // do not count it as lost.
    struct {
        Display* display = nullptr;
        GC gc = nullptr;
    } lost;
} kept_connections;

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
    bool connected = false;  // false once the server is gone
    ::Window window = 0;
    GC gc = nullptr;
    Atom delete_window = 0;
    ::Window terminal = 0;  // the terminal the program was started from, kept in front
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
    // blends their edges, so there they go as pixels too.
    void send(const ChangedAreas& changes) override {
        if (resample()) {
            for (const Fill& f : changes.fills()) push(f.area);
            for (const Rect& area : changes.rects()) push(area);
            return;
        }
        for (const Fill& f : changes.fills()) {
            const WindowArea area = window_area(f.area);
            XSetForeground(os_.display, os_.gc, os_.sender->pixel(f.colour));
            XFillRectangle(os_.display, os_.window, os_.gc, area.x, area.y,
                           static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
        }
        for (const Rect& area : changes.rects())
            os_.sender->send(os_.window, os_.gc, canvas_.surface, area);
        flush_requests();
    }

    void run(std::promise<bool>& ready) override {
        // Signals belong to the program's thread, which restores the terminal on them.
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        bool shown;
        {
            std::lock_guard guard(canvas_.lock);
            os_.timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
            shown = os_.timer >= 0 && pipe2(os_.wake, O_CLOEXEC | O_NONBLOCK) == 0 && create() &&
                    wait_until_shown();
            if (!shown) disconnect();
        }
        if (!shown) (void)std::fputs("Window creation failed\n", stderr);
        ready.set_value(shown);
        if (shown) handle_events();
    }

    // Connects (or takes the connection DetectGraph opened), creates the window in the size
    // the mode asks for and maps it.
    bool create() {
        const OpenedDisplay opened = kept_connections.detected
                                         ? *std::exchange(kept_connections.detected, std::nullopt)
                                         : open_display();
        os_.display = opened.display;
        if (!os_.display) {
            (void)std::fprintf(stderr, "traktory: %s\n", opened.failure.c_str());
            return false;
        }
        os_.connected = true;
        XSetErrorHandler(ignore_x_error);
        XSetIOErrorHandler(ignore_io_error);
        XSetIOErrorExitHandler(os_.display, note_server_lost, &os_.connected);

        Display* display = os_.display;
        const int screen = DefaultScreen(display);
        Visual* visual = DefaultVisual(display, screen);
        const int depth = DefaultDepth(display, screen);
        os_.sender = std::make_unique<X11ImageSender>(display, visual, depth,
                                                      pixel_table(display, visual), choice_.scale);
        const unsigned long black = os_.sender->pixel(0);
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
        if (os_.window == 0) return false;
        os_.gc = XCreateGC(display, os_.window, 0, nullptr);
        if (!os_.gc) return false;
        os_.delete_window = set_window_properties(display, os_.window, mode_, area, choice_.icon);
        os_.terminal = terminal_window(display);
        XMapWindow(display, os_.window);
        return true;
    }

    // The chosen client size, or where the work area has no room for it in its frame, the
    // largest of the same shape that fits, to show the canvas resampled.
    XRectangle chosen_area(Display* display, const Extents& frame) const {
        const XRectangle work = work_area(display);
        const long room_width = work.width - frame.left - frame.right;
        const long room_height = work.height - frame.top - frame.bottom;
        const WindowArea client = chosen_client_within(room_width, room_height);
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

    // Waits for the first exposure; the client area's size then is the surface's size. A
    // window manager that is still starting may drop the map request, so it is repeated,
    // and after a few seconds the window is left to paint itself whenever it shows.
    bool wait_until_shown() {
        constexpr int kRemapMs = 500;
        constexpr int kMapAttempts = 10;
        for (int attempt = 1; attempt < kMapAttempts;) {
            bool exposed = false;
            while (!exposed && XPending(os_.display) > 0) {
                XEvent event;
                XNextEvent(os_.display, &event);
                exposed = event.type == Expose;
            }
            if (!os_.connected) return false;
            if (exposed) break;
            pollfd server{ConnectionNumber(os_.display), POLLIN, 0};
            if (poll(&server, 1, kRemapMs) == 0) {
                XMapWindow(os_.display, os_.window);
                ++attempt;
            }
        }
        // The window manager put the new window in front; the menu's terminal goes back there.
        if (os_.terminal != 0) stack_below(os_.display, os_.window, os_.terminal);
        ::Window root;
        int x, y;
        unsigned width, height, border, depth;
        if (!XGetGeometry(os_.display, os_.window, &root, &x, &y, &width, &height, &border, &depth))
            return false;
        fit_canvas(static_cast<int>(width), static_cast<int>(height));
        if (mode_ == WindowMode::chosen) fit_chosen_into_frame(width, height);
        push(canvas_.surface.bounds());
        XSync(os_.display, False);
        return os_.connected;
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
            while (showing() && XPending(os_.display) > 0) {
                XEvent event;
                XNextEvent(os_.display, &event);
                handle(event);
            }
            if (!showing()) break;
            if (due) flush();
        }
        std::lock_guard guard(canvas_.lock);
        disconnect();
    }

    // Repaints what was exposed, and all of a resampled window that changed its size; the
    // window manager's close request ends the window.
    void handle(const XEvent& event) {
        if (event.type == ConfigureNotify) {
            if (follow_client_size(event.xconfigure.width, event.xconfigure.height))
                push(canvas_.surface.bounds());
        } else if (event.type == Expose) {
            const XExposeEvent& e = event.xexpose;
            const Rect area = canvas_area({e.x, e.y, e.width, e.height});
            if (!area.empty()) push(area);
        } else if (event.type == ClientMessage &&
                   static_cast<Atom>(event.xclient.data.l[0]) == os_.delete_window) {
            disconnect();
        }
    }

    // Ends the window and the connection. A connection whose server is gone is kept as it
    // is: Xlib is not safe to call on it any more, not even to close it.
    void disconnect() {
        if (!os_.display) return;
        if (os_.sender) os_.sender->release(os_.connected);
        if (os_.connected) {
            if (os_.window != 0) XDestroyWindow(os_.display, os_.window);
            XFreeGC(os_.display, os_.gc);
            XCloseDisplay(os_.display);
        } else {
            kept_connections.lost = {os_.display, os_.gc};
        }
        os_.display = nullptr;
        os_.gc = nullptr;
        os_.connected = false;
        os_.window = 0;
    }

    // Sends a rectangle of the canvas and flushes it to the server.
    void push(Rect area) {
        if (const Resample* r = resample())
            os_.sender->send(os_.window, os_.gc, canvas_.surface, *r, area);
        else
            os_.sender->send(os_.window, os_.gc, canvas_.surface, area);
        flush_requests();
    }

    void flush_requests() {
        XFlush(os_.display);
        // Xlib may have read events while it wrote; the window thread would not see them.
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
};

}  // namespace

WindowMode detect_window_mode() {
    auto& detected = kept_connections.detected;
    if (!detected) detected = open_display();
    if (!detected->display) return WindowMode::maximized;
    return window_manager_running(detected->display) ? WindowMode::maximized : WindowMode::screen;
}

std::unique_ptr<Window> open_window(WindowMode mode, const WindowChoice& choice, Canvas& canvas) {
    return started(std::make_unique<X11Window>(mode, choice, canvas));
}

}  // namespace traktory
