/*
 * Opens the connection, collects the compositor's globals and keeps one failure text that decides
 * whether anything more is done. A wait repeats dispatch_once, which prepares a read, flushes,
 * polls, then reads and dispatches; the listeners run inside that dispatch and fill globals_ or a
 * flag of the waiting caller. Deadlines are points in time, not lengths, so several waits in a row
 * can share one allowance. check() turns libwayland's error into failure_, and once that is set,
 * flushes, reads and round trips return false.
 */
#include "graph/wayland/connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>
#include "runtime/deadline.h"

namespace traktory {
namespace {

using Clock = std::chrono::steady_clock;

// libwayland writes its own complaints to standard error, over the menu; the window says
// what went wrong in its own words.
void say_nothing(const char*, va_list) {}

void output_geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                     const char*, int32_t) {}
// The first current mode to arrive wins, and a width above 0 marks it as taken. With outputs of
// 1920x1080 and then 2560x1440 the globals keep 1920x1080, and a later change of mode leaves them
// alone too.
void output_mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* globals = static_cast<WaylandGlobals*>(data);
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0 || globals->output_width > 0) return;
    globals->output_width = width;
    globals->output_height = height;
}
void output_done(void*, wl_output*) {}
// The maximum only grows, from 1: factors 1, 2, 1 leave 2.
void output_scale(void* data, wl_output*, int32_t factor) {
    auto* globals = static_cast<WaylandGlobals*>(data);
    globals->output_scale = std::max(globals->output_scale, static_cast<int>(factor));
}
void output_text(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {output_geometry, output_mode, output_done,
                                            output_scale,    output_text, output_text};

// wl_shm sends one event per format, so the flag can be relied on only after the round trip that
// follows the bind.
void shm_format(void* data, wl_shm*, uint32_t format) {
    if (format == WL_SHM_FORMAT_ARGB8888) static_cast<WaylandGlobals*>(data)->has_argb = true;
}
const wl_shm_listener kShmListener = {shm_format};

// The compositor asks whether the client still runs; a client that does not answer gets
// marked as hung.
void ping(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmBaseListener = {ping};

// Binding above the announced version is a protocol error, and binding above the wanted one could
// bring events the listeners have no entry for, so the lower is taken: 6 offered and 4 wanted
// binds 4, 3 offered binds 3. The cast is unchecked: interface must describe Interface.
template <typename Interface>
Interface* bind(wl_registry* registry, uint32_t name, const wl_interface* interface,
                uint32_t offered, uint32_t wanted) {
    return static_cast<Interface*>(
        wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// Only for the failure texts; wl_display_connect finds the name itself, with the same fallback
// when the variable is unset.
std::string compositor_name() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name && *name ? name : "wayland-0";
}

}  // namespace

// Runs once for each global, during a dispatch. The null tests keep the first of each kind and
// ignore later ones, while every output is bound, since the largest scale is wanted.
void WaylandConnection::announced(void* data, wl_registry* registry, uint32_t name,
                                  const char* interface, uint32_t version) {
    auto& globals = static_cast<WaylandConnection*>(data)->globals_;
    const std::string_view which = interface;
    if (which == wl_compositor_interface.name && !globals.compositor) {
        globals.compositor =
            bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (which == wl_shm_interface.name && !globals.shm) {
        globals.shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
        // Added in the same callback as the bind, so that it is in place before the formats sent
        // in reply are dispatched.
        wl_shm_add_listener(globals.shm, &kShmListener, &globals);
    } else if (which == xdg_wm_base_interface.name && !globals.wm_base) {
        globals.wm_base = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 4);
        xdg_wm_base_add_listener(globals.wm_base, &kWmBaseListener, nullptr);
    } else if (which == zxdg_decoration_manager_v1_interface.name && !globals.decorations) {
        globals.decorations = bind<zxdg_decoration_manager_v1>(
            registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
    } else if (which == wl_seat_interface.name && !globals.seat) {
        globals.seat = bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
    } else if (which == wl_output_interface.name) {
        auto* output = bind<wl_output>(registry, name, &wl_output_interface, version, 2);
        wl_output_add_listener(output, &kOutputListener, &globals);
        globals.outputs.push_back(output);
    }
}

// A failure does not throw: it leaves the object with failure_ set, and what was bound until then
// is freed by the destructor.
WaylandConnection::WaylandConnection() {
    wl_log_set_handler_client(say_nothing);
    const std::string name = compositor_name();
    display_ = wl_display_connect(nullptr);
    if (!display_) {
        failure_ = "cannot connect to the Wayland compositor \"" + name + "\" (" +
                   std::strerror(errno) + ")";
        return;
    }
    static const wl_registry_listener kRegistryListener = {announced, withdrawn};
    registry_ = wl_display_get_registry(display_);
    // The registry keeps this pointer, and the output and shm listeners one to globals_, so the
    // object must stay where it is; it cannot be copied.
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The first round trip announces the globals, the second what the bound ones tell of
    // themselves: the outputs' scales, the formats of shared memory.
    const auto deadline = Clock::now() + kCompositorPatience;
    // Both trips share one deadline: if the first takes 2 of the 3 seconds, 1 is left for the
    // second.
    if (!round_trip(deadline) || !round_trip(deadline)) return;
    // Names the first thing missing. Seat, decorations and outputs are not asked for, so code that
    // uses them must expect null or an empty list.
    const char* lacking = !globals_.compositor ? "wl_compositor"
                          : !globals_.shm      ? "wl_shm"
                          : !globals_.wm_base  ? "xdg_wm_base"
                          : !globals_.has_argb ? "ARGB8888 in wl_shm"
                                               : nullptr;
    if (lacking)
        failure_ = "the Wayland compositor \"" + name + "\" offers no " + lacking +
                   ", which a window needs";
}

WaylandConnection::~WaylandConnection() {
    // Without a display nothing was bound.
    if (!display_) return;
    // Each proxy is freed on this side; nothing waits for the compositor.
    if (globals_.decorations) zxdg_decoration_manager_v1_destroy(globals_.decorations);
    if (globals_.wm_base) xdg_wm_base_destroy(globals_.wm_base);
    if (globals_.shm) wl_shm_destroy(globals_.shm);
    if (globals_.compositor) wl_compositor_destroy(globals_.compositor);
    for (wl_output* output : globals_.outputs) wl_output_destroy(output);
    if (globals_.seat) wl_seat_destroy(globals_.seat);
    if (registry_) wl_registry_destroy(registry_);
    // Last, because the proxies destroyed above belong to the display.
    wl_display_disconnect(display_);
}

// The first reason stays; later ones are mostly its consequences.
void WaylandConnection::lose(const std::string& why) {
    if (failure_.empty()) failure_ = why;
}

// Looking at failure_ first also keeps a null display_ from libwayland, as the constructor sets a
// failure whenever connecting fails.
bool WaylandConnection::check() {
    if (!failure_.empty()) return false;
    if (const int error = wl_display_get_error(display_)) {
        failure_ = error == EPROTO ? "the Wayland compositor refused a request of the window's"
                                   : std::string("the Wayland compositor went away (") +
                                         std::strerror(error) + ")";
        return false;
    }
    return true;
}

// A full socket makes wl_display_flush fail with EAGAIN; the loop then waits for room and tries
// again with what is left.
bool WaylandConnection::flush(Clock::time_point deadline) {
    while (check()) {
        if (wl_display_flush(display_) >= 0) return true;
        // errno is copied at once, before the calls below can change it.
        if (const int error = errno; error != EAGAIN) {
            // libwayland keeps a broken pipe to itself: the connection is gone all the same.
            if (check())
                lose(std::string("the Wayland compositor went away (") + std::strerror(error) +
                     ")");
            return false;
        }
        pollfd room{fd(), POLLOUT, 0};
        const int ms = milliseconds_until(deadline, Clock::now());
        // Only a timeout counts as a compositor that stopped reading. A poll that fails, as on a
        // signal, goes round the loop again.
        if (ms == 0 || poll(&room, 1, ms) == 0) {
            lose("the Wayland compositor stopped reading");
            return false;
        }
    }
    return false;
}

// wl_display_prepare_read refuses while events are still queued, so they are dispatched until it
// accepts. After true the caller owes the matching end of the read: finish_read, or a cancel.
bool WaylandConnection::prepare_to_read() {
    while (check() && wl_display_prepare_read(display_) != 0)
        if (wl_display_dispatch_pending(display_) < 0) return check();
    return check();
}

// Either branch ends the read that prepare_to_read announced. Reading only queues the events; the
// listeners run in the dispatch on the last line.
bool WaylandConnection::finish_read(bool readable) {
    if (readable) {
        if (wl_display_read_events(display_) < 0) return check();
    } else {
        wl_display_cancel_read(display_);
    }
    return wl_display_dispatch_pending(display_) >= 0 && check();
}

// The requests go out after the read is prepared and before the poll, as the compositor cannot
// answer what still sits in the buffer. If the flush fails, the prepared read has to be cancelled.
bool WaylandConnection::dispatch_once(Clock::time_point deadline) {
    if (!prepare_to_read()) return false;
    if (!flush(deadline)) {
        wl_display_cancel_read(display_);
        return false;
    }
    pollfd in{fd(), POLLIN, 0};
    const int ms = milliseconds_until(deadline, Clock::now());
    const bool readable = ms > 0 && poll(&in, 1, ms) > 0;
    if (!finish_read(readable)) return false;
    // A poll that ended early without data, as on a signal, is no failure before the deadline:
    // true is returned and dispatch_until comes round again.
    if (!readable && Clock::now() >= deadline) {
        lose("the Wayland compositor stopped answering");
        return false;
    }
    return true;
}

// The compositor handles requests in order, so the answer to wl_display_sync comes after the
// events that earlier requests caused.
bool WaylandConnection::round_trip(Clock::time_point deadline) {
    if (!check()) return false;
    bool answered = false;
    static const wl_callback_listener kDone = {[](void* data, wl_callback* callback, uint32_t) {
        *static_cast<bool*>(data) = true;
        wl_callback_destroy(callback);
    }};
    wl_callback* callback = wl_display_sync(display_);
    wl_callback_add_listener(callback, &kDone, &answered);
    // This can be false although the answer came, when the connection is lost in the same
    // dispatch. The listener has then destroyed the callback already, hence the test of the flag
    // below.
    if (dispatch_until([&] { return answered; }, deadline)) return true;
    // The callback's listener points at this frame's flag, which goes now.
    if (!answered) wl_callback_destroy(callback);
    return false;
}

}  // namespace traktory
