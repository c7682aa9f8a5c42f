#pragma once

// The console backend without a console, for the unit tests: console_backend.h's calls kept
// in memory. It writes into a string, takes keys from a queue the test fills, and returns
// from a pause at once, adding up the time it would have slept; a test reads and sets it all
// through null_console().
//
// What it does not do, of console_backend.h's duties: it has no modes to take or give back
// and no pipe or file to tell apart (2 to 4), keeps the bytes as written instead of showing
// them in a character set (6), decodes no bytes into keys (7: the queue holds keys), and
// does not sleep (9: a pause returns at once, and the queue is all that is typed, 10).

#include <chrono>
#include <deque>
#include <string>
#include <string_view>

#include "keys/keys.h"

namespace traktory::console {

struct NullConsole {
    // What the test sets.
    bool from_terminal = false;  // what keys_from_terminal() says
    std::deque<Key> keys;        // read_key() takes them in order; after the last, end of input
    bool output_fails = false;   // clear() and write() fail, as on a closed output

    // What the backend was asked.
    bool started = false;
    int clears = 0;
    std::string written;  // every byte written since the last clear
    int pauses = 0;
    std::chrono::steady_clock::duration slept{};  // what the pauses would have slept, in all
};

NullConsole& null_console();

// Queues each byte of the text as a character key.
void type(std::string_view text);

}  // namespace traktory::console
