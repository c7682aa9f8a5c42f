// The graphics window on X11. All Xlib calls of both threads are made under the canvas
// lock, so the display connection is never used by two threads at once.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "graph/internal/changed_areas.h"
#include "graph/internal/window_thread.h"
#include "graph/palette.h"
#include "graph/x11/image.h"

namespace traktory {
namespace {

int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

int ignore_io_error(Display*) {
    return 0;
}

// The connection to a server that went away. Xlib cannot free it safely any more, so it is
// left alone until the process ends; kept here, it stays reachable and leak checkers do not
// count it as lost.
struct {
    Display* display;
    GC gc;
} lost_connection;

// Once the server is gone every later Xlib call on the display is unsafe; the window
// remembers that and draws only into the canvas from then on.
void note_server_lost(Display*, void* connected) {
    *static_cast<bool*>(connected) = false;
}

// Why the display that DISPLAY names cannot be opened, in words a user can act on: the
// connection is tried again by hand to learn what the system said. answered: a server took
// the connection, so it is there but would not let this client in.
struct DisplayFailure {
    std::string why;
    bool answered = false;
};

DisplayFailure display_failure() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return {"cannot open a display (DISPLAY is not set)"};
    const std::string display = name;
    const auto colon = display.rfind(':');
    const std::string host = colon == std::string::npos ? "" : display.substr(0, colon);
    const std::string number =
        colon == std::string::npos
            ? ""
            : display.substr(colon + 1, display.find('.', colon) - colon - 1);
    auto failed = [&](const std::string& why) {
        return DisplayFailure{"cannot open display \"" + display + "\" (" + why + ")"};
    };
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return failed("not a display name such as :0");
    int fd = -1;
    int error = 0;
    if (host.empty() || host == "unix") {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + number;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) error = errno;
        if (error == ENOENT) {
            close(fd);
            return failed("no X server is running on it");
        }
    } else {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(6000 + std::stoi(number.substr(0, 4)));
        if (const int e = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); e != 0)
            return failed(gai_strerror(e));
        fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd, found->ai_addr, found->ai_addrlen) != 0) error = errno;
        freeaddrinfo(found);
    }
    if (fd >= 0) close(fd);
    if (error == ECONNREFUSED) return failed("connection refused");
    if (error != 0) return failed(std::strerror(error));
    DisplayFailure refused =
        failed("the server refused the connection; is this user allowed on it?");
    refused.answered = true;
    return refused;
}

// Opens the display. An X server resets itself when its last client leaves (unless started
// with -noreset) and drops the connections that arrive meanwhile; a server that is there
// is therefore asked again for a moment before its refusal counts.
struct OpenedDisplay {
    Display* display = nullptr;
    std::string failure;  // why there is none
};

OpenedDisplay open_display() {
    constexpr int kAttempts = 50;
    constexpr auto kPause = std::chrono::milliseconds(20);
    for (int attempt = 1;; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) return {display, ""};
        const DisplayFailure failure = display_failure();
        if (!failure.answered || attempt == kAttempts) return {nullptr, failure.why};
        std::this_thread::sleep_for(kPause);
    }
}

// The connection DetectGraph opened, kept for the window: closing it could leave the server
// without clients, and resetting, just when the window connects.
std::optional<OpenedDisplay> detected;

Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

bool window_manager_running(Display* display) {
    const ::Window root = DefaultRootWindow(display);
    const Atom check = atom(display, "_NET_SUPPORTING_WM_CHECK");
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data) XFree(data);
    return found;
}

// The first desktop's work area, or the whole screen where the window manager gives none.
XRectangle work_area(Display* display) {
    const int screen = DefaultScreen(display);
    XRectangle area{0, 0, static_cast<unsigned short>(DisplayWidth(display, screen)),
                    static_cast<unsigned short>(DisplayHeight(display, screen))};
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), atom(display, "_NET_WORKAREA"), 0,
                           4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 4 && format == 32) {
        const auto* v = reinterpret_cast<const long*>(data);
        area = {static_cast<short>(v[0]), static_cast<short>(v[1]),
                static_cast<unsigned short>(v[2]), static_cast<unsigned short>(v[3])};
    }
    if (data) XFree(data);
    return area;
}

// A palette component (0 .. 255) in a pixel field of the visual, rounded to its bits.
unsigned long field(std::uint8_t component, unsigned long mask) {
    const unsigned long top = mask >> std::countr_zero(mask);
    return ((component * top + 127) / 255) << std::countr_zero(mask);
}

// The colormap's cell nearest to the colour, for a colormap with no cell left to give.
unsigned long nearest_cell(Display* display, Colormap map, int cells, const Rgb& c) {
    std::vector<XColor> held(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i) held[i].pixel = static_cast<unsigned long>(i);
    XQueryColors(display, map, held.data(), cells);
    auto distance = [&](const XColor& h) {
        const long dr = (h.red >> 8) - c.r, dg = (h.green >> 8) - c.g, db = (h.blue >> 8) - c.b;
        return dr * dr + dg * dg + db * db;
    };
    return std::min_element(
               held.begin(), held.end(),
               [&](const XColor& a, const XColor& b) { return distance(a) < distance(b); })
        ->pixel;
}

// How palette index i appears on the screen: a 256-entry table of pixel values. A true
// colour visual has the palette's colours rounded to its bits; any other takes them from
// the screen's shared colormap, or the nearest it holds when it has no cell to spare.
std::vector<unsigned long> pixel_table(Display* display, Visual* visual) {
    std::vector<unsigned long> table(256);
    if (visual->c_class == TrueColor) {
        for (int i = 0; i < 256; ++i) {
            const Rgb c = kDefaultPalette[i];
            table[i] = field(c.r, visual->red_mask) | field(c.g, visual->green_mask) |
                       field(c.b, visual->blue_mask);
        }
        return table;
    }
    const Colormap map = DefaultColormap(display, DefaultScreen(display));
    for (int i = 0; i < 256; ++i) {
        const Rgb c = kDefaultPalette[i];
        XColor colour{};
        colour.red = static_cast<unsigned short>(c.r * 257);
        colour.green = static_cast<unsigned short>(c.g * 257);
        colour.blue = static_cast<unsigned short>(c.b * 257);
        table[i] = XAllocColor(display, map, &colour)
                       ? colour.pixel
                       : nearest_cell(display, map, visual->map_entries, c);
    }
    return table;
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
        const OpenedDisplay opened =
            detected ? *std::exchange(detected, std::nullopt) : open_display();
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
        set_properties(area);
        XMapWindow(display_, window_);
        return true;
    }

    void set_properties(const XRectangle& area) {
        XSizeHints* size = XAllocSizeHints();
        // A chosen size is the user's; where the window goes is left to the window manager.
        size->flags = mode_ == WindowMode::chosen ? USSize : PPosition | PSize;
        size->x = area.x;
        size->y = area.y;
        size->width = area.width;
        size->height = area.height;
        XClassHint* name = XAllocClassHint();
        name->res_name = const_cast<char*>("traktory");
        name->res_class = const_cast<char*>("Traktory");
        XTextProperty title;
        char* title_list[] = {const_cast<char*>(kWindowTitle)};
        XStringListToTextProperty(title_list, 1, &title);
        // The keyboard stays with the terminal the menu is in: the window never takes the
        // focus, not even when it is mapped (a user time of 0).
        XWMHints* hints = XAllocWMHints();
        hints->flags = InputHint | StateHint;
        hints->input = False;
        hints->initial_state = NormalState;
        XSetWMProperties(display_, window_, &title, &title, nullptr, 0, size, hints, name);
        XFree(title.value);
        XFree(size);
        XFree(hints);
        XFree(name);
        const long never = 0;
        XChangeProperty(display_, window_, atom(display_, "_NET_WM_USER_TIME"), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&never), 1);

        const Atom utf8 = atom(display_, "UTF8_STRING");
        for (const char* property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
            XChangeProperty(display_, window_, atom(display_, property), utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(kWindowTitle),
                            sizeof kWindowTitle - 1);
        const long pid = getpid();
        XChangeProperty(display_, window_, atom(display_, "_NET_WM_PID"), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        delete_window_ = atom(display_, "WM_DELETE_WINDOW");
        XSetWMProtocols(display_, window_, &delete_window_, 1);
        if (mode_ == WindowMode::maximized) {
            const Atom states[] = {atom(display_, "_NET_WM_STATE_MAXIMIZED_VERT"),
                                   atom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ")};
            XChangeProperty(display_, window_, atom(display_, "_NET_WM_STATE"), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(states), 2);
        }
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
            lost_connection = {display_, gc_};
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
    if (!detected) detected = open_display();
    if (!detected->display) return WindowMode::maximized;
    return window_manager_running(detected->display) ? WindowMode::maximized : WindowMode::screen;
}

std::unique_ptr<Window> open_window(WindowMode mode, const WindowChoice& choice, Canvas& canvas) {
    return started(std::make_unique<X11Window>(mode, choice, canvas));
}

}  // namespace traktory
