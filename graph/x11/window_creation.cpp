#include "graph/x11/window_creation.h"

#include <poll.h>

#include "graph/internal/window_geometry.h"
#include "graph/x11/colours.h"
#include "graph/x11/terminal_window.h"
#include "graph/x11/window_manager.h"
#include "graph/x11/window_properties.h"

namespace traktory {
namespace {

// The chosen client size, or where the work area has no room for it in its frame, the
// largest of the same shape that fits, to show the canvas resampled.
XRectangle chosen_area(Display* display, const WindowChoice& choice, const Extents& frame) {
    const XRectangle work = work_area(display);
    const long room_width = work.width - frame.left - frame.right;
    const long room_height = work.height - frame.top - frame.bottom;
    const WindowSize client =
        chosen_client_within({choice.width, choice.height}, room_width, room_height);
    return {0, 0, static_cast<unsigned short>(client.width),
            static_cast<unsigned short>(client.height)};
}

}  // namespace

std::string create_window(OsResources& os, WindowMode mode, const WindowChoice& choice) {
    Display* display = os.display;
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    os.pixels = pixel_table(display, visual);
    const unsigned long black = os.pixels[0];
    XRectangle area{0, 0, static_cast<unsigned short>(DisplayWidth(display, screen)),
                    static_cast<unsigned short>(DisplayHeight(display, screen))};
    if (mode == WindowMode::maximized) area = work_area(display);
    if (mode == WindowMode::chosen)
        area = chosen_area(display, choice,
                           window_manager_running(display) ? frame_extents(display) : Extents{});

    XSetWindowAttributes attributes{};
    attributes.background_pixel = black;
    attributes.border_pixel = black;
    // Keys reach the window only where the window manager gives it the keyboard in spite of
    // its hints (window_properties.h).
    attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask;
    os.window = XCreateWindow(display, RootWindow(display, screen), area.x, area.y, area.width,
                              area.height, 0, depth, InputOutput, visual,
                              CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    if (os.window == 0) return "the X server made no window";
    os.width = area.width;
    os.height = area.height;
    os.gc = XCreateGC(display, os.window, 0, nullptr);
    if (!os.gc) return "the X server made no graphics context";
    os.sharing = memory_sharing(display);
    os.delete_window = set_window_properties(display, os.window, mode, area, choice.icon);
    os.terminal = terminal_window(display, os.window);
    if (os.terminal != 0) os.terminal_move.begin(display, os.terminal);
    os.managed = maps_redirected(display);
    XMapWindow(display, os.window);
    return "";
}

void fit_chosen_into_frame(OsResources& os, const WindowChoice& choice) {
    const Extents frame = frame_extents(os.display, os.window);
    if (!frame.known) return;
    const XRectangle fits = chosen_area(os.display, choice, frame);
    if (fits.width < os.width || fits.height < os.height)
        XResizeWindow(os.display, os.window, fits.width, fits.height);
}

// A window manager that is still starting may drop the map request, so it is repeated,
// and after a few seconds the window is left to paint itself whenever it shows.
bool wait_until_exposed(OsResources& os, StartupWatch& watch) {
    constexpr int kRemapMs = 500;
    constexpr int kMapAttempts = 10;
    for (int attempt = 1; attempt < kMapAttempts;) {
        bool exposed = false;
        while (!exposed && XPending(os.display) > 0) {
            XEvent event;
            XNextEvent(os.display, &event);
            watch.moved();
            exposed = event.type == Expose;
            if (event.type == ConfigureNotify && event.xconfigure.window == os.window) {
                os.width = event.xconfigure.width;
                os.height = event.xconfigure.height;
            }
        }
        if (!os.connected) return false;
        if (exposed) break;
        pollfd server{ConnectionNumber(os.display), POLLIN, 0};
        if (poll(&server, 1, kRemapMs) == 0) {
            XMapWindow(os.display, os.window);
            ++attempt;
        }
    }
    return true;
}

}  // namespace traktory
