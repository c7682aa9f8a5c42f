#include "graph/x11/connection.h"

#include <optional>
#include <utility>

#include "graph/x11/window_manager.h"

namespace traktory {
namespace {

std::optional<OpenedDisplay> detected_connection;

OpenedDisplay open_with_atoms() {
    OpenedDisplay opened = open_display();
    if (opened.display) intern_known_atoms(opened.display);
    return opened;
}

// Held here, the lost connection stays reachable and leak checkers do not count it as lost.
// Nothing reads it, so its fields are volatile, or the compiler would drop the writes.
struct LostConnection {
    Display* volatile display = nullptr;
    GC volatile gc = nullptr;
} lost_connection;

int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

int ignore_io_error(Display*) {
    return 0;
}

void note_server_lost(Display*, void* connected) {
    *static_cast<bool*>(connected) = false;
}

}  // namespace

OpenedDisplay take_connection() {
    return detected_connection ? *std::exchange(detected_connection, std::nullopt)
                               : open_with_atoms();
}

Display* connection_for_detection() {
    if (!detected_connection) detected_connection = open_with_atoms();
    return detected_connection->display;
}

void survive_server_errors(Display* display, bool* connected) {
    XSetErrorHandler(ignore_x_error);
    XSetIOErrorHandler(ignore_io_error);
    XSetIOErrorExitHandler(display, note_server_lost, connected);
}

void keep_lost_connection(Display* display, GC gc) {
    lost_connection.display = display;
    lost_connection.gc = gc;
}

}  // namespace traktory
