#pragma once

// The terminal's modes while the program runs, and the signals that give them back.

#include <termios.h>

#include <atomic>
#include <string>

namespace traktory::console {

// The modes the program found on the terminal and the ones it sets there.
struct TerminalModes {
    termios original{};
    termios keywise{};
    // Written on taking the terminal and on giving it back: the keypad's transmit mode, and
    // xterm's Meta-sends-Escape mode, saved and restored.
    std::string take_sequence;
    std::string give_back_sequence;
    // Whether the keywise modes are on the terminal now.
    std::atomic<bool> taken = false;
    static_assert(std::atomic<bool>::is_always_lock_free, "used in signal handlers");
};

// Takes the terminal on the input, from session.modes.original: keys one by one, unechoed
// and unmapped. The original modes come back at exit, on every signal whose default action
// ends the process (which it then does, as it would have) and before a stop; after a
// continue in the foreground the keywise modes are taken again, once, and
// session.continued is set. The signals sent from outside are taken only in the waits that
// use session.waiting_mask.
void take_terminal();

// Called before the terminal is read (job_signal SIGTTIN) or written (SIGTTOU): in the
// background the program stops as a job that touched it would, unless that signal is
// ignored; in the foreground, where it was not, it takes the keywise modes again, and
// session.continued is set, as after a continue.
void wait_for_foreground(int job_signal);

// Whether the program's process group owns the terminal, or the terminal is not the
// process's controlling one, so that it may set its modes and read from it.
bool in_foreground();

}  // namespace traktory::console
