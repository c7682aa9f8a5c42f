#pragma once

// Taking in what the terminal, a pipe or a file sends: when the program waits, and from
// start() until it first waits, on a thread of its own, so that each byte from a terminal is
// stamped when it arrives.

#include <chrono>
#include <cstddef>
#include <optional>

namespace traktory::console {

// Takes in what the input has into the session, waiting until the deadline (without limit
// without one): the number of bytes, 0 when the time ran out or a signal came, nullopt when
// the input is lost (why, in session.error_text).
std::optional<std::size_t> read_input(
    std::optional<std::chrono::steady_clock::time_point> deadline);

// Takes the keys typed into the window meanwhile into the session.
void take_keys_from_window();

// From now until stop_early_input(), a thread takes in the terminal's bytes as they arrive,
// while the program is in the foreground: the window opens meanwhile, and the keys typed
// then keep the times they were typed at (an Esc, then Enter, stay two keys).
void start_early_input();
// Ends that thread, if it runs, and hands what it took in to the session: called at the
// program's first wait, and at exit.
void stop_early_input();

}  // namespace traktory::console
