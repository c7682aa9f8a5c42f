#pragma once

// Everything the POSIX console keeps from start() to the end of the process, in one place.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/internal/screen_copy.h"
#include "console/internal/terminal_charset.h"
#include "console/posix/terminal_mode.h"
#include "keys/terminal_keys.h"
#include "runtime/window_keys.h"

namespace traktory::console {

struct ConsoleSession {
    // Whether the standard input and output are terminals. From a pipe or a file each byte
    // is a key; to one, lines end with LF alone and no escape sequence goes out.
    bool input_tty = false;
    bool output_tty = false;
    TerminalModes modes;
    // Set by the signal handlers after a continue: the shell has written over the screen.
    volatile std::sig_atomic_t continued = 0;
    // The program's thread's signal mask while it waits: SIGCONT and the other signals sent
    // from outside are blocked everywhere else (take_terminal says why).
    sigset_t waiting_mask{};

    // How the terminal is cleared; empty for one that cannot be, which then gets no escape
    // sequence at all.
    std::string clear_sequence;
    TerminalCharset charset = utf8_charset();

    TerminalInput input;             // a terminal's bytes, with the time each arrived
    std::deque<std::uint8_t> piped;  // bytes from a pipe or a file, each a key
    bool input_lost = false;         // for good: its end or an error came
    // Keys typed into the program's window, taken from its queue, oldest first.
    std::deque<WindowKey> window_keys;

    // The thread that takes in a terminal's bytes from start() until the program first
    // waits, and what it took in: the thread's alone until it has been joined.
    struct EarlyInput {
        std::thread thread;
        int wake[2] = {-1, -1};  // a byte written to wake[1] ends the thread
        std::vector<std::pair<std::vector<std::uint8_t>, std::chrono::steady_clock::time_point>>
            arrivals;
        std::optional<int> lost_with;  // the input's end (0) or error, if it came
    } early;

    // What the console shows since it was last cleared, to show it again after a stop.
    ScreenCopy shown;
    // Why the last call failed.
    std::string error_text;
};

// The one session: the signal handlers reach it as well as the calls.
extern ConsoleSession session;

}  // namespace traktory::console
