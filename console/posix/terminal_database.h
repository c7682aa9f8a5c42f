#pragma once

// What the terminal database (terminfo) says about the terminal on the output.

#include <string>

#include "keys/terminal_keys.h"

namespace traktory::console {

struct TerminalAbilities {
    // Clears the screen and puts the cursor home; empty for a terminal without the capability
    // (a dumb one), which then gets no escape sequence at all.
    std::string clear_sequence = "\x1b[H\x1b[2J";
    // What the keys the database names send, by their PC key codes.
    TerminalKeyboard keyboard;
    // Written on taking the terminal and on giving it back (see TerminalModes).
    std::string take_sequence;
    std::string give_back_sequence;
};

// The entry of $TERM. A terminal the database does not know is spoken to as the common
// terminals are. The modes to take and give back come only when the keys are read from that
// terminal (keys_from_terminal).
TerminalAbilities read_terminal_database(bool keys_from_terminal);

}  // namespace traktory::console
