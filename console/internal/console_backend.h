#pragma once

// The console the program was started from, one backend per operating system.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "keys/keys.h"

namespace traktory::console {

// Takes over the console: keys arrive one by one without echo until the program ends,
// however it ends; the original mode comes back on every way out.
void start();

// Clears the console's window and puts the cursor in its top-left cell.
bool clear();
// Writes console text at the cursor: characters as their glyphs, BEL ignored, BS one column
// left, CR to the left edge, LF one row down.
bool write(std::string_view text);
// The next key press, waited for without limit; nullopt when the input is lost.
std::optional<Key> read_key();
// Whether keys come from a console or terminal, where Enter sends CR and LF is a key of its
// own; from a pipe or a file LF ends a line.
bool keys_from_terminal();
// Suspends the program until the time, in plain sleeps; keys typed meanwhile are taken in
// as they arrive, so that their timing is known when they are read.
void pause_until(std::chrono::steady_clock::time_point deadline);

// Why the last call failed.
std::string last_error();

}  // namespace traktory::console
