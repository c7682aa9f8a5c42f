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

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "graph/internal/changed_areas.h"
#include "graph/internal/linux_window_systems.h"
#include "graph/internal/window_failure.h"
#include "graph/internal/window_geometry.h"
#include "graph/internal/window_thread.h"
#include "graph/x11/abrupt_put_back.h"
#include "graph/x11/changes_sent.h"
#include "graph/x11/connection.h"
#include "graph/x11/display_failure.h"
#include "graph/x11/image.h"
#include "graph/x11/server_wait.h"
#include "graph/x11/startup_watch.h"
#include "graph/x11/terminal_placement.h"
#include "graph/x11/terminal_window.h"
#include "graph/x11/typed_keys.h"
#include "graph/x11/window_creation.h"
#include "graph/x11/window_manager.h"
#include "graph/x11/window_state.h"
#include "runtime/system.h"
#include "runtime/thread_signals.h"

namespace traktory {
namespace {

// Making the window is a handful of round trips, each answered at once by a server that
// answers at all; the probe before them may take kServerPatience of its own.
constexpr auto kStartupPatience = 2 * kServerPatience;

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
    bool showing() const override { return open() && !os_.stalled; }
    // Whether the window is there, shown or waiting for its server.
    bool open() const { return os_.connected && os_.window != 0; }

    void start_timer(std::chrono::nanoseconds after) override { set_timer(after); }
    void stop_timer() override { set_timer(std::chrono::nanoseconds(0)); }

    // A resampled window blends the edges of fills, so there they go as pixels too.
    void send(const ChangedAreas& changes) override {
        if (geometry_->resample()) {
            for (const Rect& area : changes.as_pixels()) repaint(area);
            return;
        }
        if (!send_changes(os_, *geometry_, canvas_.surface, changes)) return stall();
        flush_requests();
        // The first picture has gone: the frame for the larger areas to come is made now, and
        // what its round trip read in is handed on as the flush hands it on.
        if (os_.connected && os_.sender->share_frame(canvas_.surface)) flush_requests();
    }

    // A server that has not read for kServerPatience is busy (another client has grabbed it)
    // or stopped: nothing more goes to it, and the window thread waits for it to read again,
    // asks it then for an answer, and once that comes paints the window anew (resume). A
    // server that is gone ends the window as before; one that is silent at the end is left.
    void stall(bool answer_asked = false) {
        if (!os_.connected) return;
        os_.stalled = true;
        os_.answer_asked = os_.answer_asked || answer_asked;
        wake();
    }

    // The server reads again: the answer it gives comes after every request sent before.
    void ask_stalled_server() {
        ask_for_answer(os_.display, os_.window);
        os_.answer_asked = true;
    }

    // What was drawn or exposed meanwhile was dropped: the window is painted anew, and the
    // terminal placed beside it as it now stands.
    void resume() {
        os_.stalled = false;
        os_.answer_asked = false;
        os_.placement_due = os_.terminal != 0;
        repaint(canvas_.surface.bounds());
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
        const OpenedDisplay opened = take_connection();
        os_.display = opened.display;
        if (!os_.display) return opened.failure;
        StartupWatch::follow(os_.display);
        os_.connected = true;
        os_.room = std::make_unique<ConnectionRoom>(os_.display);
        survive_server_errors(os_.display, &os_.connected);
        return create_window(os_, mode_, choice_);
    }

    // A window manager may give the window another size or a frame before it shows: then
    // the client area's size at the first exposure is the surface's size. Without one the
    // server maps the window at once in the size asked for, and the program draws its
    // picture meanwhile.
    bool show(StartupWatch& watch) {
        if (os_.managed && !wait_until_exposed(os_, watch)) return false;
        prepare_picture();
        return os_.connected;
    }

    // The surface in the client area's size, and the means to show it. The window's
    // background is black, as the canvas is: nothing needs to be sent for it, and what the
    // server exposed before the requests that follow shows the surface as it is.
    void prepare_picture() {
        // The new window went in front; the menu's terminal goes back there.
        if (os_.terminal != 0) stack_below(os_.display, os_.window, os_.terminal);
        geometry_.emplace(mode_, choice_, WindowSize{os_.width, os_.height});
        canvas_.surface = Surface(geometry_->canvas().width, geometry_->canvas().height);
        if (mode_ == WindowMode::chosen) fit_chosen_into_frame(os_, choice_);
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
        short server_events = POLLIN;
        for (;;) {
            pollfd fds[] = {{ConnectionNumber(os_.display), server_events, 0},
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
            while (open() && XEventsQueued(os_.display, QueuedAfterReading) > 0) {
                XEvent event;
                XNextEvent(os_.display, &event);
                handle(event);
            }
            if (!open()) break;
            if (os_.stalled && !os_.answer_asked && (fds[0].revents & POLLOUT))
                ask_stalled_server();
            if (os_.placement_due && !os_.stalled) {
                if (server_answers(os_.display, *os_.room, os_.window, os_.connected))
                    place_terminal();
                else
                    stall(true);
            }
            if (due) flush();
            // The placement's round trips read what came meanwhile (the exposure that follows
            // a new size).
            wake_for_queued_events();
            // A stalled server that has read again has room for the request asking it to
            // answer: the kernel reports the room once it has read most of what waited. The
            // program's thread stalls the window under the lock, and wakes this one to look.
            server_events = os_.stalled && !os_.answer_asked ? POLLIN | POLLOUT : POLLIN;
        }
        std::lock_guard guard(canvas_.lock);
        disconnect();
    }

    // Repaints what was exposed, and all of a resampled window that changed its size; hands
    // keys typed into the window to the console; the window manager's close request ends the
    // window.
    void handle(const XEvent& event) {
        if (os_.stalled && is_answer(event, os_.window)) return resume();
        if (os_.terminal_move.follow(event)) {
            // A new manager of the terminal moves it its own way.
            if (os_.terminal_move.manager_changed()) os_.placement_due = true;
            return;
        }
        if (event.type == ConfigureNotify) {
            os_.placement_due = os_.terminal != 0;
            if (geometry_->follow_client_size({event.xconfigure.width, event.xconfigure.height}))
                repaint(canvas_.surface.bounds());
        } else if (event.type == Expose) {
            const XExposeEvent& e = event.xexpose;
            if (e.serial < os_.picture_from) return;
            const Rect area = geometry_->canvas_area({e.x, e.y, e.width, e.height});
            if (!area.empty()) repaint(area);
        } else if (event.type == KeyPress) {
            hand_key_to_console(event.xkey);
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
            keep_lost_connection(os_.display, os_.gc);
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
        place_terminal_beside(os_, *geometry_, canvas_.surface.bounds(), choice_.in_sight);
    }

    // Sends a rectangle of the canvas again and flushes it to the server; a stalled server
    // gets all of it once it answers.
    void repaint(Rect area) {
        if (os_.stalled) return;
        const Resample* r = geometry_->resample();
        const bool sent =
            r ? os_.sender->send(os_.gc, canvas_.surface, *r, area)
              : os_.room->wait_for(kImageBytes) && os_.sender->send(os_.gc, canvas_.surface, area);
        if (!sent) return stall();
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

WindowMode detect_x11_window_mode() {
    const StartupWatch watch(kStartupPatience);
    Display* display = connection_for_detection();
    if (!display) return WindowMode::maximized;
    StartupWatch::follow(display);
    return window_manager_running(display) ? WindowMode::maximized : WindowMode::screen;
}

bool x11_terminal_found() {
    if (!terminal_named_by_environment()) return false;
    const StartupWatch watch(kStartupPatience);
    Display* display = connection_for_detection();
    if (!display) return false;
    StartupWatch::follow(display);
    return window_exists(display, terminal_named_by_environment());
}

std::unique_ptr<Window> open_x11_window(WindowMode mode, const WindowChoice& choice,
                                        Canvas& canvas) {
    give_back(Taken::terminal_place, {.at_once = put_terminal_back_at_once});
    return started(std::make_unique<X11Window>(mode, choice, canvas));
}

}  // namespace traktory
