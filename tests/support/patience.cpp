/*
 * Turns the build's patience and slowdown settings into the times that waits use, and reports a
 * wait that ran out.
 */
#include "tests/support/patience.h"

#include <iostream>

namespace testing_support {

std::chrono::milliseconds patience() {
    // Whole seconds times the slowdown: 20 s at a slowdown of 3 gives 60000 ms.
    return std::chrono::seconds(TRAKTORY_TEST_PATIENCE) * TRAKTORY_TEST_SLOWDOWN;
}

std::chrono::milliseconds stretched(std::chrono::milliseconds quiet_machine) {
    return quiet_machine * TRAKTORY_TEST_SLOWDOWN;
}

void gave_up(Where where, std::string_view what, const std::string& seen) {
    std::cerr << where.file << ":" << where.line << ": gave up after "
              << std::chrono::duration_cast<std::chrono::seconds>(patience()).count()
              << " s waiting for " << what << "; " << seen << "\n";
}

}  // namespace testing_support
