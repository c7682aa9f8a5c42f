#pragma once

// How long the suite waits for what it expects to happen. Every wait for a condition takes
// its patience from one setting, TRAKTORY_TEST_PATIENCE (seconds, given when the build is
// configured and stretched there for a sanitized build's known slowdown), so that the suite
// passes on a small, busy machine as on a quiet one. A wait ends as soon as its condition
// holds: patience costs time only where a test fails. A wait that runs out says where it
// was, what it waited for and what it saw last.

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

namespace testing_support {

// Where a test waits: as a default argument, the caller's file and line.
struct Where {
    const char* file = __builtin_FILE();
    unsigned line = __builtin_LINE();
};

// The longest any wait for a condition lasts.
std::chrono::milliseconds patience();

// A time an unsanitized build on a quiet machine takes, stretched as patience is: for the
// few places where a test lets something happen that it has no way to observe.
std::chrono::milliseconds stretched(std::chrono::milliseconds quiet_machine);

// Tells the test's log that a wait ran out.
void gave_up(Where where, std::string_view what, const std::string& seen);

// Passes time between the checks of a wait that polls.
inline auto every(std::chrono::milliseconds step) {
    return [step] { std::this_thread::sleep_for(step); };
}

// Checks done() until it holds or patience runs out, calling pass_time() between checks;
// seen() describes, for a wait that runs out, what there was instead.
template <typename Done, typename PassTime, typename Seen>
bool wait_patiently(Done done, PassTime pass_time, std::string_view what, Seen seen, Where where) {
    const auto ends = std::chrono::steady_clock::now() + patience();
    while (!done()) {
        if (std::chrono::steady_clock::now() >= ends) {
            gave_up(where, what, seen());
            return false;
        }
        pass_time();
    }
    return true;
}

}  // namespace testing_support
