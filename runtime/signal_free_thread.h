#pragma once

// Threads beside the program's on a POSIX system, which take no signal sent to the process:
// the program's thread takes every one, and its handlers give back what the program took
// before the process ends. Only the faults of a thread's own instructions stay open, on a
// stack of their own (thread_signals.h), so that a crash there runs the same handlers.

#include <functional>
#include <thread>

namespace traktory {

// Starts a thread doing the work with every signal blocked from its first instruction on, and
// its own faults open (ThreadSignals) while it does the work.
// Throws std::system_error, as std::thread does, when the system starts no thread, and
// std::bad_alloc without the memory to hand it the work.
std::thread start_signal_free_thread(std::function<void()> work);

}  // namespace traktory
