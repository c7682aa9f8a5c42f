// The window contract on Linux: each call goes to the window system settled for the run.

#include <optional>

#include "graph/internal/linux_window_systems.h"
#include "graph/internal/window_failure.h"

namespace traktory {
namespace {

std::optional<WindowSystem> settled;

// What the start-up finds, asked once; a compositor that is not there is named when no
// window opens on X11 either.
WindowSystem settle(const WindowChoice& choice) {
    if (settled) return *settled;
    bool compositor_running = false;
    if (choice.system == WindowSystem::any) {
        const std::string absent = wayland_compositor_absent();
        compositor_running = absent.empty();
        if (!compositor_running) note_window_system_failure(absent);
    }
    const bool terminal_on_x =
        compositor_running && choice.system == WindowSystem::any && x11_terminal_found();
    settled = pick_window_system(choice.system, compositor_running, terminal_on_x);
    return *settled;
}

}  // namespace

WindowSystem pick_window_system(WindowSystem asked, bool compositor_running, bool terminal_on_x) {
    if (asked != WindowSystem::any) return asked;
    return compositor_running && !terminal_on_x ? WindowSystem::wayland : WindowSystem::x11;
}

WindowMode detect_window_mode(const WindowChoice& choice) {
    return settle(choice) == WindowSystem::wayland ? WindowMode::maximized
                                                   : detect_x11_window_mode();
}

// A Wayland window that did not open, on a desktop where the user asked for no system, is
// tried on X11: Xwayland, or an X server beside the compositor.
std::unique_ptr<Window> open_window(WindowMode mode, const WindowChoice& choice, Canvas& canvas) {
    if (settle(choice) == WindowSystem::x11) return open_x11_window(mode, choice, canvas);
    const bool fallback = choice.system == WindowSystem::any;
    another_window_system_follows(fallback ? "X11" : "");
    if (auto window = open_wayland_window(mode, choice, canvas)) return window;
    if (!fallback) return nullptr;
    another_window_system_follows("");
    settled = WindowSystem::x11;
    return open_x11_window(mode, choice, canvas);
}

}  // namespace traktory
