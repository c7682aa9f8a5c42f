#pragma once

// The run-time library: the random generator and the end of the program, every way it ends.

#include <cstdint>
#include <string_view>

// Seed of Random; a new value reseeds the generator at the next call.
extern std::uint32_t RandSeed;

void Randomize();
// An integer in 0 .. n-1: the next MT19937 output r scaled as the high half of n * r.
std::int32_t Random(std::int32_t n);

// Ends the program with the exit code after the exit procedures (what was taken given back
// at exit, see give_back) have run.
[[noreturn]] void Halt(int code);

namespace traktory {

// The program's exit codes, one for each way it ends.
constexpr int kExitDone = 0;        // the user chose to end
constexpr int kExitNoGraphics = 1;  // a picture drawn without a window to draw it in
constexpr int kExitUsage = 2;       // a command line the program does not take
constexpr int kExitIoError = 217;   // the console's input or output failed

// Work to be done before the program waits or writes to the console: the graphics library
// hands what was drawn to the screen. The console library calls before_waiting() first in
// every call that waits or writes.
void on_before_waiting(void (*work)());
void before_waiting();

// Writes one line to standard error and ends the program with the exit code.
[[noreturn]] void fail(int code, std::string_view message);
// Ends the program with kExitIoError, saying which of the console's calls ("input",
// "output") failed and why.
[[noreturn]] void fail_console(std::string_view call, std::string_view why);

// What the program takes from outside it for its run, each given back at its end, whichever
// way it ends, in the order system.cpp gives them back in (and says why).
enum class Taken {
    window,          // the window, and with it the terminal's place on the screen
    early_input,     // the thread that takes in the terminal's bytes until the first wait
    terminal_modes,  // the terminal's modes
    terminal_place,  // the terminal's place on the screen, put back alone at an abrupt end
};
// How a thing taken is given back: at_exit by the exit procedures, at_once at an end that
// cannot run them (a signal, a thread that ends the program at once), where it must be safe
// in a signal handler. Either may be null, for nothing to do then.
struct GiveBack {
    void (*at_exit)() = nullptr;
    void (*at_once)() = nullptr;
};
// Names how the thing is given back; a second call for it replaces the first.
void give_back(Taken what, GiveBack how);
// Gives back what was taken at once, for a signal that ends the program: safe in a signal
// handler, on any thread.
void give_back_at_once();
// Ends the program as fail() does, from a thread beside the program's while that one is held
// where it cannot be woken: only what is given back at once is, not the exit procedures and
// destructors, which would pull the held thread's state from under it.
[[noreturn]] void fail_at_once(int code, std::string_view message);

}  // namespace traktory
