#pragma once

// What the program says when it has no window: why each window system it tried gave none,
// then the words a failed window creation always ends with.

#include <string>
#include <string_view>

namespace traktory {

// Why a window system that was not tried (no compositor, no display) gives no window: said
// with the reason of the one that was tried, if that gives none either.
void note_window_system_failure(std::string_view why);
// The window system tried when this one gives no window (empty: none): this one's failure
// is then said as one line that names it.
void another_window_system_follows(std::string_view name);

// The reasons noted before, each in a line of its own after the program's name, this one's,
// then "Window creation failed"; or, with another system to follow, this one's line alone.
std::string window_creation_failure(std::string_view why);

}  // namespace traktory
