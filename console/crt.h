#pragma once

// The console library: the console window, single keys, and the text driver behind
// Writeln and Readln.

#include <cstdint>
#include <string_view>

namespace traktory {
// Binds the console; the first thing the program does.
void init_console();
}  // namespace traktory

// Clears the console window and puts the cursor in its top-left cell.
void ClrScr();
// The text at the cursor, then CR LF. Control characters other than BEL (ignored), BS
// (one column left), CR and LF show as their glyphs.
void Writeln(std::string_view text);
// One key press without echo; a key without a character comes as 0, then its extended code.
char ReadKey();
// Reads one line with echo and editing, and discards it.
void Readln();
// Suspends the program for ms milliseconds, one plain sleep of the system.
void Delay(std::uint16_t ms);
