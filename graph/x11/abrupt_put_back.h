#pragma once

// The terminal put back by an end that runs no exit procedures, from a signal handler, on a
// connection of its own that nothing else uses. A handler may not ask Xlib nor allocate, so
// what it needs is laid out beforehand by the thread that follows the terminal, and it speaks
// the protocol's bytes itself.
//
// That thread learns of a change of window manager only from the events it reads, and a
// signal may come before it has read them: the handler asks the server itself whether a frame
// still holds the terminal.

#include <X11/Xlib.h>

namespace traktory {

// _NET_MOVERESIZE_WINDOW's flags for a pager's move of a frame's top left corner: x and y
// given, as the user's own wish.
constexpr long kPagerMoveFlags = NorthWestGravity | 1 << 8 | 1 << 9 | 2L << 12;

// The terminal, and where its client area goes back to, in screen coordinates; the connection
// that puts it back. Once, before the program first moves it.
void prepare_abrupt_put_back(Display* own_connection, ::Window terminal, int x, int y);
// How the window manager moves the frame's top left corner there: by the pager's request
// where it takes that, else by configuring the terminal (a request it sees). Laid out anew
// for each manager.
void lay_out_managers_put_back(Display* display, bool pager_request, int x, int y);
// Whether the terminal stands where the program put it, so that an abrupt end puts it back.
void arm_abrupt_put_back(bool armed);
// Whichever comes first, an end that runs its exit procedures or a signal's handler, puts the
// terminal back: whether it is this one.
bool disarm_abrupt_put_back();

// Puts the terminal back, asking the server first where it stands: where a frame holds it, its
// manager moves it; where none does, at the root, the move is the program's own. Then waits
// (for the server's patience at most) until the server has handled it. Safe in a signal
// handler.
void put_terminal_back_at_once();

}  // namespace traktory
