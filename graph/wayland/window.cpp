// The graphics window on Wayland, through libwayland-client and the xdg shell. All calls on
// the connection, of both threads, are made under the canvas lock; the window thread alone
// reads and dispatches events.
//
// Keys typed into the window, where the compositor gives it the keyboard, go to the console
// as the terminal's do (keyboard.h); the window never asks for the keyboard. The title bar is
// the compositor's where it offers xdg-decoration (sway, KWin), else libdecor's (weston,
// mutter), above the window's surface in either case.
//
// A window moved to an output of another scale keeps the buffers of the scale it opened
// with: the canvas keeps its size while the window lasts, and the compositor scales them.
//
// Of window_backend.h's duties it leaves out the icon (4: a Wayland desktop shows the one
// its desktop entry names, found by the app_id), moving the terminal (8: Wayland lets no
// client move another's window) and the picture in words (19: a desktop window has no place
// for them).

#include <fcntl.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graph/internal/linux_window_systems.h"
#include "graph/internal/window_failure.h"
#include "graph/internal/window_geometry.h"
#include "graph/internal/window_thread.h"
#include "graph/wayland/buffer_paint.h"
#include "graph/wayland/connection.h"
#include "graph/wayland/decorated_toplevel.h"
#include "graph/wayland/keyboard.h"
#include "graph/wayland/shm_buffers.h"
#include "graph/wayland/toplevel.h"
#include "runtime/deadline.h"
#include "runtime/thread_signals.h"

namespace traktory {
namespace {

using Clock = std::chrono::steady_clock;

// Past this many damaged areas a commit damages their bounding box.
constexpr std::size_t kMostDamage = 16;

// A size in the surface's units that covers the pixels at the scale.
WindowSize in_surface_units(WindowSize pixels, int scale) {
    return {(pixels.width + scale - 1) / scale, (pixels.height + scale - 1) / scale};
}

class WaylandWindow final : public WindowThread {
  public:
    using WindowThread::WindowThread;

    ~WaylandWindow() override {
        {
            std::lock_guard guard(canvas_.lock);
            stopping_ = true;
        }
        wake();
        join();
        for (const int fd : {wake_[0], wake_[1], timer_})
            if (fd >= 0) close(fd);
    }

  private:
    bool showing() const override {
        return toplevel_ && connection_ && connection_->connected() &&
               !toplevel_->close_requested();
    }

    void start_timer(std::chrono::nanoseconds after) override { set_timer(after); }
    void stop_timer() override { set_timer(std::chrono::nanoseconds(0)); }

    void send(const ChangedAreas& changes) override {
        for (const Rect& r : changes.as_pixels()) {
            const BufferArea area = buffer_area(*geometry_, r);
            buffers_->changed(area);
            damage_.push_back(area);
        }
        commit_frame();
    }

    void run(std::promise<bool>& ready) override {
        const ThreadSignals signals;
        std::string failure;
        {
            std::lock_guard guard(canvas_.lock);
            failure = create();
            if (!failure.empty()) destroy();
        }
        if (!failure.empty())
            (void)std::fprintf(stderr, "%s\n", window_creation_failure(failure).c_str());
        ready.set_value(failure.empty());
        if (failure.empty()) handle_events();
    }

    // Connects, asks for the window and waits for the compositor to say its size; sizes the
    // canvas to it and shows the first picture. Why it could not, if it could not.
    std::string create() {
        timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
        if (timer_ < 0 || pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
            return std::string("cannot open a window (") + std::strerror(errno) + ")";
        connection_ = std::make_unique<WaylandConnection>();
        if (!connection_->connected()) return connection_->failure();
        const WaylandGlobals& globals = connection_->globals();
        const int scale = globals.output_scale;
        keyboard_ = std::make_unique<Keyboard>(globals.seat);
        if (globals.decorations)
            toplevel_ = std::make_unique<XdgToplevel>(globals.compositor, globals.wm_base,
                                                      globals.decorations,
                                                      mode_ != WindowMode::chosen, scale);
        else
            toplevel_ = std::make_unique<DecoratedToplevel>(
                *connection_, mode_ != WindowMode::chosen, scale, own_size(scale, {0, 0}));
        const auto deadline = Clock::now() + kCompositorPatience;
        if (!connection_->dispatch_until([&] { return toplevel_->configured(); }, deadline))
            return "the Wayland compositor did not configure the window: " + connection_->failure();
        // A compositor that maximizes in a configure of its own after the first one (mutter)
        // sends it at once.
        if (mode_ != WindowMode::chosen && !toplevel_->size_asked() &&
            !connection_->round_trip(Clock::now() + kCompositorPatience))
            return "the Wayland compositor did not configure the window: " + connection_->failure();
        toplevel_->settle();
        // A chosen window's title bar of its own comes out of the room for it.
        if (mode_ == WindowMode::chosen && toplevel_->title_height() > 0) {
            WindowSize room = room_for_window();
            room.height -= toplevel_->title_height() * scale;
            if (const WindowSize fits = chosen_within(scale, room); fits != toplevel_->size())
                toplevel_->resize(fits);
        }
        const WindowSize units = surface_size(scale);
        const WindowSize client{units.width * scale, units.height * scale};
        WindowChoice choice = choice_;
        // On Wayland the desktop's scale is the output's.
        if (choice.scale_from_desktop) choice.scale = scale;
        geometry_.emplace(mode_, choice, client);
        canvas_.surface = Surface(geometry_->canvas().width, geometry_->canvas().height);
        buffers_ = std::make_unique<ShmBuffers>(globals.shm, client.width, client.height);
        damage_.push_back({0, 0, client.width, client.height});
        commit_frame();
        // Answered once the compositor has taken the first picture, and with it the window.
        if (!connection_->round_trip(Clock::now() + kCompositorPatience))
            return "the Wayland compositor did not show the window: " + connection_->failure();
        return "";
    }

    // The size the compositor asked for, in the surface's units, or where it left that to
    // the window, the window's own.
    WindowSize surface_size(int scale) const {
        const WindowSize asked = toplevel_->size();
        if (asked.width > 0 && asked.height > 0) return asked;
        return own_size(scale, toplevel_->bounds());
    }

    // A chosen window's size, within the room the compositor has for it (its bounds, where it
    // said, else the output), or the picture's.
    WindowSize own_size(int scale, WindowSize bounds) const {
        if (mode_ != WindowMode::chosen)
            return in_surface_units({choice_.picture_width, choice_.picture_height}, scale);
        WindowSize room = room_for_window();
        if (bounds.width > 0 && bounds.height > 0)
            room = {bounds.width * scale, bounds.height * scale};
        return chosen_within(scale, room);
    }

    // The output's pixels, 0 where it told none.
    WindowSize room_for_window() const {
        const WaylandGlobals& globals = connection_->globals();
        return {globals.output_width, globals.output_height};
    }

    // The chosen size in the surface's units, made smaller in its shape where the room in
    // pixels has none for it.
    WindowSize chosen_within(int scale, WindowSize room) const {
        WindowSize chosen{choice_.width, choice_.height};
        if (room.width > 0 && room.height > 0)
            chosen = chosen_client_within(chosen, room.width, room.height);
        return in_surface_units(chosen, scale);
    }

    // Brings a buffer the compositor does not hold up to date from the canvas and shows it;
    // where it holds them all, the window thread does once it gives one back.
    void commit_frame() {
        ShmBuffer* buffer = buffers_->free_buffer();
        if (!buffer) {
            if (!frame_waiting_) waiting_since_ = Clock::now();
            frame_waiting_ = true;
            return;
        }
        frame_waiting_ = false;
        for (const BufferArea& area : buffer->stale())
            paint(*buffer, canvas_.surface, *geometry_, area);
        buffer->stale().clear();
        wl_surface* surface = toplevel_->surface();
        wl_surface_attach(surface, buffer->buffer(), 0, 0);
        if (damage_.size() > kMostDamage) damage_.assign(1, bounding(damage_));
        for (const BufferArea& a : damage_)
            wl_surface_damage_buffer(surface, a.x, a.y, a.width, a.height);
        damage_.clear();
        toplevel_->acknowledge();
        wl_surface_commit(surface);
        buffer->hand_over();
        if (!connection_->flush(Clock::now() + kCompositorPatience)) wake();
    }

    // Waits for the compositor, for the program's thread and for the timer of pending
    // drawing. Idle, nothing wakes it.
    void handle_events() {
        for (;;) {
            {
                std::lock_guard guard(canvas_.lock);
                if (stopping_ || !showing() || !connection_->prepare_to_read()) break;
                if (!connection_->flush(Clock::now() + kCompositorPatience)) {
                    wl_display_cancel_read(connection_->display());
                    break;
                }
            }
            pollfd fds[] = {
                {connection_->fd(), POLLIN, 0}, {wake_[0], POLLIN, 0}, {timer_, POLLIN, 0}};
            poll(fds, 3, frame_patience());
            std::lock_guard guard(canvas_.lock);
            if (!connection_->finish_read(fds[0].revents != 0)) break;
            char drained[64];
            while (read(wake_[0], drained, sizeof drained) > 0) {
            }
            std::uint64_t expired;
            const bool due = read(timer_, &expired, sizeof expired) > 0;
            if (stopping_ || !showing()) break;
            if (frame_waiting_) commit_frame();
            if (frame_waiting_ && Clock::now() >= waiting_since_ + kCompositorPatience) {
                connection_->lose("the Wayland compositor kept every buffer of the window");
                break;
            }
            if (due) flush();
        }
        std::lock_guard guard(canvas_.lock);
        destroy();
    }

    // How long the poll may wait: without end, unless a picture waits for a buffer.
    int frame_patience() {
        std::lock_guard guard(canvas_.lock);
        return frame_waiting_ ? std::max(1, milliseconds_until(waiting_since_ + kCompositorPatience,
                                                               Clock::now()))
                              : -1;
    }

    // Frees the window and the connection on this side: nothing waits for the compositor,
    // which frees its side when the connection closes.
    void destroy() {
        buffers_.reset();
        toplevel_.reset();
        keyboard_.reset();
        connection_.reset();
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

    std::unique_ptr<WaylandConnection> connection_;
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<Toplevel> toplevel_;
    std::unique_ptr<ShmBuffers> buffers_;
    // Settled once the compositor has said the window's size.
    std::optional<WindowGeometry> geometry_;
    std::vector<BufferArea> damage_;  // what changed since the last commit
    bool frame_waiting_ = false;      // for a buffer the compositor gives back
    Clock::time_point waiting_since_;
    int wake_[2] = {-1, -1};
    int timer_ = -1;
    bool stopping_ = false;
};

}  // namespace

std::unique_ptr<Window> open_wayland_window(WindowMode mode, const WindowChoice& choice,
                                            Canvas& canvas) {
    return started(std::make_unique<WaylandWindow>(mode, choice, canvas));
}

}  // namespace traktory
