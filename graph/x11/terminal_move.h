#pragma once

// The terminal the program was started from, moved off what the picture shows for the
// program's run, as a pager moves a window for its user, and put back where it stood at the
// end, unless the user has moved it meanwhile.

#include <X11/Xlib.h>

#include <optional>

#include "graph/graph.h"
#include "graph/surface.h"
#include "graph/x11/window_manager.h"

namespace traktory {

class TerminalMove {
  public:
    // Takes the terminal on (a client the window manager manages, see terminal_window.h):
    // notes where it stands, follows its moves and the screen's size from now on, and opens
    // the connection that puts it back at an abrupt end. Makes round trips.
    void begin(Display* display, ::Window terminal);
    // Moves the terminal where its frame covers none of the content (in screen coordinates)
    // inside the room, as clear_place chooses, unless the user has moved it since the program
    // last did. Makes round trips.
    void place(Display* display, const Content& on_screen, const Rect& room);
    // Follows the terminal's moves and its end, and the screen's size; whether the event was
    // about them.
    bool follow(const XEvent& event);
    // Whether another window manager (or none) has taken the terminal since the program last
    // placed it: place() then learns how this one moves it.
    bool manager_changed() const { return route_due_; }
    // Puts the terminal back where it stood, unless the user has moved it, and lets it go.
    // Makes round trips.
    void put_back(Display* display);
    // Lets it go without a request, its server being gone.
    void abandon();

  private:
    struct Point {
        int x = 0, y = 0;
        bool operator==(const Point&) const = default;
    };
    // How the terminal is moved: by the pager's request where the manager takes it, else by
    // configuring it (a request the manager sees, or with none the move itself); and the sides
    // around its client area that a move places: the manager's frame, or its own border.
    struct Route {
        bool pager_request = false;
        Extents sides;
    };
    Route unmanaged_route() const;
    Route route(Display* display) const;
    void settle_route(Display* display);
    void lay_out_abrupt_put_back(Display* display) const;
    void managers_doing();
    bool managers_moves() const { return managers_doing_ || screen_changed_; }
    bool taken_over_by_user() const;
    bool restorable() const;
    void note_whether_restorable();
    void move(Display* display, Point frame) const;
    void move_itself(Display* display, Point frame) const;
    Point frame_at(Point client) const;

    ::Window terminal_ = 0;
    Display* own_connection_ = nullptr;  // for the abrupt end alone
    Route route_;
    bool route_due_ = false;   // the manager has changed since route_ was learnt
    bool reparented_ = false;  // its parent is a frame, not the root
    // Where its client area stands on the screen, its size, and its border now.
    Point original_, now_;
    int width_ = 0, height_ = 0, border_ = 0;
    // The frame's top left corner the program last asked for, where the client area stood
    // then, and whether the window manager has answered since.
    std::optional<Point> asked_;
    Point before_asking_;
    bool awaiting_ = false;
    std::optional<Point> placed_;  // where the window manager put it for the program
    // A manager that takes the terminal over or lets it go moves it, until its own event says
    // where it has put it; one that pulls it onto a screen that has changed its size moves it
    // (xfwm4 in steps), until the program next asks for a place: those moves are not the
    // user's.
    bool managers_doing_ = false, screen_changed_ = false;
    bool resized_ = false;  // by the user, or by the terminal itself
};

}  // namespace traktory
