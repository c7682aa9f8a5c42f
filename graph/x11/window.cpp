// The graphics window on X11. All Xlib calls of both threads are made under the canvas
// lock, so the display connection is never used by two threads at once.

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/timerfd.h>
#include <unistd.h>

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
        Display* display;
        GC gc;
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

class X11Window final : public WindowThread {
  public:
    X11Window(WindowMode mode, const WindowChoice& choice, Canvas& canvas)
        : mode_(mode), choice_(choice), canvas_(canvas) {}

    ~X11Window() override {
        {
            std::lock_guard guard(canvas_.lock);
            stopping_ = true;
        }
        wake();
        join();
        if (wake_[0] >= 0) close(wake_[0]);
        if (wake_[1] >= 0) close(wake_[1]);
        if (timer_ >= 0) close(timer_);
    }

    // The first change arms a timer of the window thread's, which keeps the longest wait
    // without waking the thread; a flush before it runs out disarms it again. The timer is
    // armed exactly while changes are pending.
    void present(Rect changed, std::optional<std::uint8_t> fill) override {
        if (!connected_ || window_ == 0) return;
        if (changed_.empty()) set_timer(kLongestWait);
        if (fill)
            changed_.add_fill(changed, *fill);
        else
            changed_.add(changed);
    }

    void flush() override {
        if (changed_.empty()) return;
        set_timer(std::chrono::milliseconds(0));
        if (!connected_ || window_ == 0) {
            changed_.clear();
            return;
        }
        const int n = choice_.scale;
        for (const Fill& f : changed_.fills()) {
            XSetForeground(display_, gc_, sender_->pixel(f.colour));
            XFillRectangle(display_, window_, gc_, f.area.left * n, f.area.top * n,
                           static_cast<unsigned>(f.area.width() * n),
                           static_cast<unsigned>(f.area.height() * n));
        }
        for (const Rect& area : changed_.rects())
            sender_->send(window_, gc_, canvas_.surface, area);
        changed_.clear();
        XFlush(display_);
        // Xlib may have read events while it wrote; the window thread would not see them.
        if (connected_ && XEventsQueued(display_, QueuedAlready) > 0) wake();
    }

  private:
    void run(std::promise<bool>& ready) override {
        // Signals belong to the program's thread, which restores the terminal on them.
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        bool shown;
        {
            std::lock_guard guard(canvas_.lock);
            timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
            shown = timer_ >= 0 && pipe2(wake_, O_CLOEXEC | O_NONBLOCK) == 0 && create() &&
                    wait_until_shown();
            if (!shown) disconnect();
        }
        if (!shown) std::fputs("Window creation failed\n", stderr);
        ready.set_value(shown);
        if (shown) handle_events();
    }

    bool create() {
        const OpenedDisplay opened = kept_connections.detected
                                         ? *std::exchange(kept_connections.detected, std::nullopt)
                                         : open_display();
        display_ = opened.display;
        if (!display_) {
            std::fprintf(stderr, "traktory: %s\n", opened.failure.c_str());
            return false;
        }
        connected_ = true;
        XSetErrorHandler(ignore_x_error);
        XSetIOErrorHandler(ignore_io_error);
        XSetIOErrorExitHandler(display_, note_server_lost, &connected_);

        const int screen = DefaultScreen(display_);
        Visual* visual = DefaultVisual(display_, screen);
        const int depth = DefaultDepth(display_, screen);
        sender_ = std::make_unique<X11ImageSender>(display_, visual, depth,
                                                   pixel_table(display_, visual), choice_.scale);
        const unsigned long black = sender_->pixel(0);
        XRectangle area{0, 0, static_cast<unsigned short>(DisplayWidth(display_, screen)),
                        static_cast<unsigned short>(DisplayHeight(display_, screen))};
        if (mode_ == WindowMode::maximized) area = work_area(display_);
        if (mode_ == WindowMode::chosen)
            area = {0, 0, static_cast<unsigned short>(choice_.width),
                    static_cast<unsigned short>(choice_.height)};

        XSetWindowAttributes attributes{};
        attributes.background_pixel = black;
        attributes.border_pixel = black;
        attributes.event_mask = ExposureMask | StructureNotifyMask;
        window_ = XCreateWindow(display_, RootWindow(display_, screen), area.x, area.y, area.width,
                                area.height, 0, depth, InputOutput, visual,
                                CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
        if (window_ == 0) return false;
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        if (!gc_) return false;
        delete_window_ = set_window_properties(display_, window_, mode_, area);
        XMapWindow(display_, window_);
        return true;
    }

    // Waits for the first exposure; the client area's size then is the surface's size. A
    // window manager that is still starting may drop the map request, so it is repeated,
    // and after a few seconds the window is left to paint itself whenever it shows.
    bool wait_until_shown() {
        constexpr int kRemapMs = 500;
        constexpr int kMapAttempts = 10;
        for (int attempt = 1; attempt < kMapAttempts;) {
            bool exposed = false;
            while (!exposed && XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                exposed = event.type == Expose;
            }
            if (!connected_) return false;
            if (exposed) break;
            pollfd server{ConnectionNumber(display_), POLLIN, 0};
            if (poll(&server, 1, kRemapMs) == 0) {
                XMapWindow(display_, window_);
                ++attempt;
            }
        }
        ::Window root;
        int x, y;
        unsigned width, height, border, depth;
        if (!XGetGeometry(display_, window_, &root, &x, &y, &width, &height, &border, &depth))
            return false;
        canvas_.surface = Surface(static_cast<int>(width) / choice_.scale,
                                  static_cast<int>(height) / choice_.scale);
        push(canvas_.surface.bounds());
        XSync(display_, False);
        return connected_;
    }

    // Waits for the server, for the program's thread and for the timer of pending drawing,
    // which shows the picture of a program that does not wait in the console library (or of
    // a long run of drawing). Idle, nothing wakes it.
    void handle_events() {
        for (;;) {
            pollfd fds[] = {{ConnectionNumber(display_), POLLIN, 0},
                            {wake_[0], POLLIN, 0},
                            {timer_, POLLIN, 0}};
            poll(fds, 3, -1);
            std::lock_guard guard(canvas_.lock);
            char drained[64];
            while (read(wake_[0], drained, sizeof drained) > 0) {
            }
            std::uint64_t expired;
            const bool due = read(timer_, &expired, sizeof expired) > 0;
            if (stopping_) break;
            while (connected_ && window_ != 0 && XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                handle(event);
            }
            if (!connected_ || window_ == 0) break;
            if (due) flush();
        }
        std::lock_guard guard(canvas_.lock);
        disconnect();
    }

    void handle(const XEvent& event) {
        if (event.type == Expose) {
            // The surface pixels whose blocks the exposed area touches.
            const XExposeEvent& e = event.xexpose;
            const int n = choice_.scale;
            const Rect area =
                intersect({e.x / n, e.y / n, (e.x + e.width - 1) / n, (e.y + e.height - 1) / n},
                          canvas_.surface.bounds());
            if (!area.empty()) push(area);
        } else if (event.type == ClientMessage &&
                   static_cast<Atom>(event.xclient.data.l[0]) == delete_window_) {
            disconnect();
        }
    }

    // Ends the window and the connection. A connection whose server is gone is kept as it
    // is: Xlib is not safe to call on it any more, not even to close it.
    void disconnect() {
        if (!display_) return;
        if (sender_) sender_->release(connected_);
        if (connected_) {
            if (window_ != 0) XDestroyWindow(display_, window_);
            XFreeGC(display_, gc_);
            XCloseDisplay(display_);
        } else {
            kept_connections.lost = {display_, gc_};
        }
        display_ = nullptr;
        gc_ = nullptr;
        connected_ = false;
        window_ = 0;
    }

    // Sends a rectangle of the canvas and flushes it to the server.
    void push(Rect area) {
        sender_->send(window_, gc_, canvas_.surface, area);
        XFlush(display_);
    }

    // Arms the timer to run out once after the time; zero disarms it.
    void set_timer(std::chrono::nanoseconds after) {
        itimerspec when{};
        when.it_value.tv_nsec = static_cast<long>(after.count());
        timerfd_settime(timer_, 0, &when, nullptr);
    }

    void wake() {
        const char byte = 1;
        if (write(wake_[1], &byte, 1) < 0) {
            // The pipe is full, so the thread is awake already.
        }
    }

    const WindowMode mode_;
    const WindowChoice choice_;
    Canvas& canvas_;
    int wake_[2] = {-1, -1};
    bool stopping_ = false;
    bool connected_ = false;
    Display* display_ = nullptr;
    ::Window window_ = 0;
    GC gc_ = nullptr;
    Atom delete_window_ = 0;
    std::unique_ptr<X11ImageSender> sender_;
    ChangedAreas changed_;
    int timer_ = -1;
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
