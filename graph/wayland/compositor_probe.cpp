// Whether WAYLAND_DISPLAY names a compositor that takes connections, asked before the window
// system of the run is settled.

#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "graph/internal/linux_window_systems.h"

namespace traktory {

std::string wayland_compositor_absent() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) return "no Wayland compositor (WAYLAND_DISPLAY is not set)";
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return "cannot connect to the Wayland compositor \"" + std::string(name) + "\" (" +
               std::strerror(errno) + ")";
    wl_display_disconnect(display);
    return "";
}

}  // namespace traktory
