#pragma once

// The connection to the Wayland compositor that WAYLAND_DISPLAY names, with every wait on it
// bounded: libwayland's own round trip and dispatch wait for ever on a compositor that has
// stopped answering, so none of them is used.

#include <wayland-client.h>

#include <chrono>
#include <string>
#include <vector>

struct xdg_wm_base;
struct zxdg_decoration_manager_v1;

namespace traktory {

// A compositor that has neither answered nor read for this long counts as lost, as an X
// server does.
constexpr std::chrono::seconds kCompositorPatience{3};

// The globals the window binds, as the compositor announced them.
struct WaylandGlobals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm_base = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;  // where the compositor draws title bars
    wl_seat* seat = nullptr;  // the first: where the keys typed into the window come from
    std::vector<wl_output*> outputs;
    int output_scale = 1;  // the largest scale of all the outputs, where the window may go
    // The first output's pixels, as its current mode has them (0 before it said).
    int output_width = 0, output_height = 0;
    bool has_argb = false;  // whether wl_shm takes ARGB8888 (all must; some may not)
};

class WaylandConnection {
  public:
    // Connects and binds the globals, in at most kCompositorPatience; failure() says why not.
    WaylandConnection();
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    // Why there is no usable connection, in one line; empty while there is one.
    const std::string& failure() const { return failure_; }
    bool connected() const { return display_ && failure_.empty(); }
    wl_display* display() const { return display_; }
    const WaylandGlobals& globals() const { return globals_; }
    int fd() const { return wl_display_get_fd(display_); }

    // Sends what is queued, waiting for room on the socket until the deadline at the latest;
    // false, and the connection lost, when the compositor took nothing meanwhile.
    bool flush(std::chrono::steady_clock::time_point deadline);
    // The two halves of a read around a wait of the caller's for the descriptor: the first
    // dispatches what was read before, the second reads what came, if something did, and
    // dispatches it. Whether the connection is still there.
    bool prepare_to_read();
    bool finish_read(bool readable);
    // A round trip: sends what is queued and dispatches every event until the compositor
    // answers, or the deadline passes (the connection then lost).
    bool round_trip(std::chrono::steady_clock::time_point deadline);
    // Dispatches until done() holds, or the deadline passes (the connection then lost).
    template <typename Done>
    bool dispatch_until(Done done, std::chrono::steady_clock::time_point deadline);

    // The compositor is gone, refused a request or stopped answering: nothing more is sent.
    void lose(const std::string& why);

  private:
    // Sends, waits for what comes until the deadline and dispatches it.
    bool dispatch_once(std::chrono::steady_clock::time_point deadline);
    // Whether libwayland still has the connection; takes its error as the failure if not.
    bool check();
    static void announced(void* data, wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t version);
    static void withdrawn(void*, wl_registry*, uint32_t) {}

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    WaylandGlobals globals_;
    std::string failure_;
};

template <typename Done>
bool WaylandConnection::dispatch_until(Done done, std::chrono::steady_clock::time_point deadline) {
    while (connected() && !done())
        if (!dispatch_once(deadline)) return false;
    return connected();
}

}  // namespace traktory
