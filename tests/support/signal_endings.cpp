#include "tests/support/signal_endings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/running.h"
#include "tests/support/sanitizers.h"

namespace testing_support {

std::vector<std::string> faults_left_to_the_program() {
    std::vector<std::string> env;
    for (const char* sanitizer : {"ASAN_OPTIONS", "TSAN_OPTIONS"}) {
        std::string options = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0";
        if (const char* given = std::getenv(sanitizer)) options.append(":").append(given);
        env.push_back(std::string(sanitizer) + "=" + options);
    }
    return env;
}

// Whether this system writes a core file for a process that asks for one, as a shell ended by
// SIGQUIT shows; where it does not (no core files, or a pattern that pipes them away), only
// the status can be checked. AddressSanitizer takes the fault signals for its reports and
// never writes a core file; ThreadSanitizer turns core files off, its shadow memory being
// terabytes.
bool system_writes_cores(const std::string& folder) {
    PtyProcess shell(
        {"/bin/sh", "-c", "cd " + folder + " && ulimit -c unlimited && kill -QUIT $$"});
    return shell.wait_exit().core_dumped && !kAddressSanitizer && !kThreadSanitizer;
}

bool gave_the_modes_back(const PtyProcess& t) {
    const auto taken = t.output().rfind(kTakeModes);
    return taken != std::string::npos &&
           t.output().find(kGiveBackModes, taken) != std::string::npos;
}

}  // namespace testing_support
