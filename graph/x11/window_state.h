#pragma once

// What the X11 window holds of the system: the connection, what it made on the server, and
// the descriptors its thread waits on. Used under the canvas lock, by the window's thread
// and by the program's when it flushes.

#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "graph/x11/image.h"
#include "graph/x11/server_wait.h"
#include "graph/x11/shared_frame.h"
#include "graph/x11/terminal_move.h"

namespace traktory {

struct OsResources {
    Display* display = nullptr;
    bool connected = false;  // false once the server is gone, or stays silent at the end
    // The server has not read or answered for kServerPatience (grabbed by another client,
    // stopped): nothing is sent until it answers the message asked, if asked yet.
    bool stalled = false, answer_asked = false;
    ::Window window = 0;
    int width = 0, height = 0;  // the window's, as the server last reported them
    GC gc = nullptr;
    Atom delete_window = 0;
    bool managed = false;               // a window manager takes the window's map request
    MemorySharing sharing;              // what the server offers for a shared frame
    unsigned long picture_from = 0;     // the first request that may show the picture
    ::Window terminal = 0;              // the terminal the program was started from, kept in front
    TerminalMove terminal_move;         // and off what the picture shows
    bool placement_due = false;         // the window moved or changed its size
    std::vector<unsigned long> pixels;  // the screen pixel of each palette index
    std::unique_ptr<ConnectionRoom> room;
    std::unique_ptr<X11ImageSender> sender;
    int wake[2] = {-1, -1};  // a pipe that the program's thread writes to
    int timer = -1;          // runs out when pending changes are due
    bool stopping = false;
};

}  // namespace traktory
