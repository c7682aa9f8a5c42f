#pragma once

// The signals of the threads beside the program's on a POSIX system (the window thread, the
// start-up watch, the name lookup, the early input). The program's thread takes every signal
// sent to the process, and its handlers give the terminal back
// before the process ends. A fault of a thread's own instructions is another matter: the
// kernel cannot hold it back, and a blocked one ends the process by its default action,
// past those handlers, with the terminal left raw. Those stay open on every thread, so the
// same handler runs there.

#include <vector>

namespace traktory {

class ThreadSignals {
  public:
    // Blocks on the calling thread every signal but the faults, and gives it a stack of its
    // own for the handler of a fault that overflowed the thread's stack.
    ThreadSignals();
    ~ThreadSignals();
    ThreadSignals(const ThreadSignals&) = delete;
    ThreadSignals& operator=(const ThreadSignals&) = delete;

  private:
    std::vector<char> stack_;
};

}  // namespace traktory
