/*
 * Builds the text for a failed window, gathering reasons in noted until the last window system has
 * failed too.
 */
#include "graph/internal/window_failure.h"

#include <utility>

namespace traktory {
namespace {

std::string noted;
std::string next;  // the window system tried next

}  // namespace

void note_window_system_failure(std::string_view why) {
    noted += "traktory: " + std::string(why) + "\n";
}

void another_window_system_follows(std::string_view name) {
    next = name;
}

std::string window_creation_failure(std::string_view why) {
    const std::string line = "traktory: " + std::string(why);
    if (!next.empty()) return line + " (trying " + next + ")";
    // Taking the notes out empties them, so a later failure doesn't repeat them.
    return std::exchange(noted, "") + line + "\nWindow creation failed";
}

}  // namespace traktory
