#pragma once

// The console the program was started from, one backend per operating system.

#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"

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

// Why the last call failed.
std::string last_error();

}  // namespace traktory::console
