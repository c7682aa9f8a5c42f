#pragma once

// Everything the POSIX console keeps from start() to the end of the process, in one place.

#include <csignal>
#include <cstdint>
#include <deque>
#include <string>

#include "console/internal/terminal_charset.h"
#include "console/posix/terminal_mode.h"
#include "keys/terminal_keys.h"

namespace traktory::console {

struct ConsoleSession {
    // Whether the standard input and output are terminals. From a pipe or a file each byte
    // is a key; to one, lines end with LF alone and no escape sequence goes out.
    bool input_tty = false;
    bool output_tty = false;
    TerminalModes modes;
    // Set by the signal handlers after a continue: the shell has written over the screen.
    volatile std::sig_atomic_t continued = 0;

    // How the terminal is cleared; empty for one that cannot be, which then gets no escape
    // sequence at all.
    std::string clear_sequence;
    TerminalCharset charset = utf8_charset();

    TerminalInput input;             // a terminal's bytes, with the time each arrived
    std::deque<std::uint8_t> piped;  // bytes from a pipe or a file, each a key
    bool input_lost = false;         // for good: its end or an error came

    // What the console shows since it was last cleared, to show it again after a stop.
    std::string shown;
    // Why the last call failed.
    std::string error_text;
};

// The one session: the signal handlers reach it as well as the calls.
extern ConsoleSession session;

}  // namespace traktory::console
