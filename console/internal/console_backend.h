#pragma once

// What a console backend must do: the console the program was started from, behind the
// procedures of crt.h. One backend is built for each system (posix/, win32/, web/); null/,
// the least backend that keeps the contract, has no console and serves the unit tests. It
// defines every function below. They are called from the program's thread alone, start()
// first. A new backend is a folder of console/ (which tests/scripts/check_layers.sh knows it
// by) whose sources console/CMakeLists.txt picks for its system; it keeps the duties below,
// one a line, each told in full at its function, and its opening comment says which of them
// it does not do, and why.
//
//  1. start(): take over the console once, for the rest of the process; never fail.
//  2. start(): from a console or terminal, have keys arrive one by one, unechoed, those typed
//     ahead kept in order.
//  3. start(): give the console's original modes back on every way out of the process.
//  4. start(): leave input and output that are a pipe or a file as they are.
//  5. clear(): clear the console's window, the cursor to its top-left cell; false on failure.
//  6. write(): write console text at the cursor, all of it, in the console's character set,
//     with only BEL, BS, CR and LF as controls; false on failure.
//  7. read_key(): the next key press, waited for without limit, from a pipe or a file each
//     byte a key; nullopt when the input is lost, at its end or on an error.
//  8. keys_from_terminal(): say whether the keys come from a console or terminal.
//  9. pause_until(): return at the deadline, not before, having slept; never fail.
// 10. pause_until(): keep the keys typed meanwhile, in order, with what read_key() needs of
//     them (a terminal's: their arrival times).
// 11. last_error(): say in words why the last failing call failed.
// 12. Never call before_waiting(), nor add to what is written: crt.cpp does that around the
//     calls, as below.
//
// Console text is bytes of code page 437 as the program writes them: characters, and the
// controls BEL (ignored), BS (one column left), CR (to the left edge) and LF (one row down,
// the column kept). Keys are the PC keyboard's (keys/keys.h): a character, or an extended
// code; crt.cpp, not the backend, splits an extended key into ReadKey's 0 and its code.
//
// What crt.cpp does around these calls, so that a backend need not (12):
// - It hands the picture over (runtime's before_waiting(), which the window registers) at
//   the start of ClrScr, Writeln, ReadKey, Readln and Delay, before any call here. A backend
//   never calls before_waiting(). Readln hands over once, then calls read_key() and write()
//   for each key, with the echo of the line editor (console/internal/line_edit.h), which is
//   crt's as well.
// - Writeln adds CR LF to the text and writes it in one write().
// - When clear(), write() or read_key() fails, crt ends the program with exit code 217 and
//   "Runtime error 217: console output failed: " (or "input") and last_error() on standard
//   error. The exit procedures then run: the window closes, and the modes come back.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "keys/keys.h"

namespace traktory::console {

// Takes over the console for the rest of the process; crt's init_console() calls it once,
// before the window opens. It never fails: a console that cannot be used shows at the first
// call that uses it.
// - Input from a console or terminal: from now on keys arrive one by one, unechoed, and
//   those typed ahead wait in order (no input is flushed). The original modes come back on
//   every way out: at exit, whatever the code. posix: also on every signal whose default
//   action ends the process, a crash's included (then the signal ends the process as it
//   would have, with its status and a core file where the system writes one), and before a
//   stop by SIGTSTP (Ctrl+Z); they are taken again on every continue in the foreground. A
//   signal ignored at start stays ignored, and one handled before main (a profiler's, a
//   sanitizer's) stays with its handler. Only SIGKILL, and a stop by SIGSTOP, leave the
//   modes as they are. win32: Ctrl+C is left to the console (processed input), which ends
//   the process.
// - Input or output from or to a pipe or a file: noted, nothing else changes.
// posix: a terminal's bytes are stamped with their arrival from now on: until the first
// read_key() or pause_until() (the window opens meanwhile) a thread takes them in.
// posix also takes the locale's character set (LC_CTYPE from the environment) and what the
// terminal database says of $TERM (clearing, the keys' sequences, keypad-transmit and
// xterm's Meta mode, which are given back with the modes), holds a closed standard
// descriptor with /dev/null, and ignores SIGPIPE (a closed pipe fails write() instead).
// win32 keeps the console window visible now and its colours, for writing and clearing.
// web: the page's terminal (xterm.js, Module.terminal) takes keys one by one from the page's
// start and echoes nothing itself, so there is nothing to take over or give back.
// Duties 1 to 4.
void start();

// Clears the console's window and puts the cursor in its top-left cell; false when the
// output fails. Output that is not a console or terminal, or a terminal without a clear
// capability (TERM=dumb), is left as it is and gives true. Duty 5.
bool clear();

// Writes console text at the cursor, all of it before returning; false when the output
// fails. A console or terminal shows printable ASCII as it is, the other bytes as their
// glyphs in its character set (posix: the locale's, UTF-8 or single bytes with ASCII
// stand-ins; win32: the system's ANSI code page), and only the four controls as controls.
// posix: an LF after anything but CR goes out as ESC D where the terminal can clear, and
// the lines written since the last clear are kept as the cells they show, no more than
// the screen holds at the terminal's size, to be shown again after a stop. To a file
// or a pipe, posix writes the characters as to a terminal, with lines ended by LF alone;
// win32 writes the bytes as they are. web: as posix to a UTF-8 terminal that can clear; it
// fails only on a page without a terminal. Duty 6.
bool write(std::string_view text);

// The next key press, waited for without limit; nullopt when the input is lost, at its end
// or on an error. From a pipe or a file each byte is a key, Key::character(byte). From a
// terminal (posix) the bytes are decoded by their arrival: the terminal database's
// sequences first, then the common terminals' (keys/terminal_keys.h); bytes that arrived
// more than 50 ms apart belong to different keys, so an Esc typed alone is a key of its
// own however late it is read. From a console (win32) its key records are decoded
// (keys/key_records.h). web: the page's terminal sends for each key the bytes an xterm
// sends, decoded as a terminal's, each piece timed by its arrival in the page.
// posix: first, after a continue from a stop, it clears the terminal and shows again what
// was written since the last clear; once lost, the input stays lost. Duty 7.
std::optional<Key> read_key();

// Whether keys come from a console or terminal, where Enter sends CR and LF (Ctrl+J) is a
// key of its own; from a pipe or a file LF ends a line too. Readln chooses its line end by
// it. Duty 8.
bool keys_from_terminal();

// Returns at the deadline, not before, having slept rather than spun; Delay sets the
// deadline before it hands the picture over, so the hand-over counts in the pause. It never
// fails: an input lost meanwhile shows at the next read_key(). Keys typed meanwhile wait, in
// order. posix: a terminal's bytes are taken in as they arrive (in one wait of the system
// for the time left to the nanosecond, again after each byte, while the program is in the
// foreground), so that their arrival times are known when they are read; from a pipe, in
// the background or with the input lost it just sleeps to the deadline. An unfinished key
// sequence in read_key() is waited for the same way. win32: it just sleeps to the deadline,
// in whole milliseconds rounded up, again for what is left when the system wakes it early;
// the console keeps the key records, which need no times.
// web: it returns to the browser (Asyncify) until the deadline; keys typed meanwhile wait
// in the page with the time each arrived. Duties 9 and 10.
void pause_until(std::chrono::steady_clock::time_point deadline);

// Why the last failing call failed, in words for the error line: "end of input", or the
// system's text for the error (web: "the page has no terminal"). Duty 11.
std::string last_error();

}  // namespace traktory::console
