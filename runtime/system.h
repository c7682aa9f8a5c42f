#pragma once

// The run-time library: the random generator and the end of the program.

#include <cstdint>
#include <string_view>

// Seed of Random; a new value reseeds the generator at the next call.
extern std::uint32_t RandSeed;

void Randomize();
// An integer in 0 .. n-1: the next MT19937 output r scaled as the high half of n * r.
std::int32_t Random(std::int32_t n);

// Ends the program with the exit code after the exit procedures (terminal restored, window
// closed) have run.
[[noreturn]] void Halt(int code);

namespace traktory {

// Work to be done before the program waits or writes to the console: the graphics library
// hands what was drawn to the screen. The console library calls before_waiting() first in
// every call that waits or writes.
void on_before_waiting(void (*work)());
void before_waiting();

// Writes one line to standard error and ends the program with the exit code.
[[noreturn]] void fail(int code, std::string_view message);

// Work that gives back what the program took from outside it (the terminal's modes, the
// terminal's place on the screen), for an end that cannot run the exit procedures: each is
// safe in a signal handler.
void on_abrupt_end(void (*work)());
// Does that work, for a signal that ends the program.
void abrupt_end();
// Ends the program as fail() does, from a thread beside the program's while that one is held
// where it cannot be woken: only the work for an abrupt end runs, not the exit procedures and
// destructors, which would pull the held thread's state from under it.
[[noreturn]] void fail_at_once(int code, std::string_view message);

}  // namespace traktory
