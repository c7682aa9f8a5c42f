#pragma once

// The terminal the program was started from, moved off what the picture shows for the
// program's run, as a pager moves a window for its user, and put back where it stood at the
// end, unless the user has moved it meanwhile.

#include <X11/Xlib.h>

#include <optional>

#include "graph/graph.h"
#include "graph/surface.h"

namespace traktory {

class TerminalMove {
  public:
    // Takes the terminal on (a client the window manager manages, see terminal_window.h):
    // notes where it stands, follows its moves from now on, and opens the connection that
    // puts it back at an abrupt end. Makes round trips.
    void begin(Display* display, ::Window terminal);
    // Moves the terminal where its frame covers none of the content (in screen coordinates)
    // inside the room, as clear_place chooses, unless the user has moved it since the program
    // last did. Makes round trips.
    void place(Display* display, const Content& on_screen, const Rect& room);
    // Follows the terminal's moves and its end; whether the event was about it.
    bool follow(const XEvent& event);
    // Puts the terminal back where it stood, unless the user has moved it, and lets it go.
    void put_back(Display* display);
    // Lets it go without a request, its server being gone.
    void abandon();

  private:
    struct Point {
        int x = 0, y = 0;
        bool operator==(const Point&) const = default;
    };
    bool taken_over_by_user() const;
    bool restorable() const;
    void note_whether_restorable();
    void move(Display* display, Point frame) const;

    ::Window terminal_ = 0;
    Display* own_connection_ = nullptr;  // for the abrupt end alone
    bool pager_request_ = false;         // the manager takes _NET_MOVERESIZE_WINDOW
    bool reparented_ = false;            // its parent is a frame, not the root
    // Where its client area stands on the screen, and its size with its border.
    Point original_, now_;
    int width_ = 0, height_ = 0;
    // The frame's top left corner the program last asked for, where the client area stood
    // then, and whether the window manager has answered since.
    std::optional<Point> asked_;
    Point before_asking_;
    bool awaiting_ = false;
    std::optional<Point> placed_;  // where the window manager put it for the program
    Point original_frame_;         // where the frame stood, for putting it back
    bool resized_ = false;         // by the user, or by the terminal itself
};

// Puts the terminal back as put_back does, through the connection of its own, with one write,
// and waits (for the server's patience at most) until the server has handled it: for an end
// that runs no exit procedures, from a signal handler.
void put_terminal_back_at_once();

}  // namespace traktory
