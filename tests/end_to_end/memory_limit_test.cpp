// Under a low memory limit (ulimit -v) the window's threads and buffers cannot all be had: a
// thread that cannot start, a picture too large for the address space. The program says what
// was missing in one line, then the library's lines, and ends with code 1, the terminal as
// it was: no abort, no core file.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_under_test.h"
#include "tests/support/sanitizers.h"

namespace {

using namespace testing_support;

struct LimitCase {
    const char* name;
    int kibibytes;  // ulimit -v
    std::vector<std::string> args;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class MemoryLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(MemoryLimit, SaysWhatWasMissingAndEndsWithCodeOne) {
    REQUIRE_XVFB();
    if (kAddressSanitizer || kThreadSanitizer)
        GTEST_SKIP() << "a sanitizer's allocator cannot run under a memory limit";
    const auto& c = GetParam();
    Program program(
        ProgramSetup{.args = c.args,
                     .shell = "ulimit -c 0 && ulimit -v " + std::to_string(c.kibibytes) + " &&"});
    auto& t = program.terminal();
    const auto status = t.wait_exit();
    EXPECT_TRUE(status.exited) << t.output();
    EXPECT_EQ(status.code, 1);
    std::string lines = t.output();
    std::erase(lines, '\r');
    EXPECT_NE(lines.find("traktory: cannot open a window ("), std::string::npos) << lines;
    EXPECT_NE(lines.find(")\nWindow creation failed\nError: Not in graphics mode"),
              std::string::npos)
        << lines;
    EXPECT_EQ(lines.find("terminate called"), std::string::npos) << lines;
    EXPECT_TRUE(same_mode(t.mode(), t.initial_mode()));
}

// From 20,000 KiB to 36,000 the window's thread, the start-up's watch and the window's
// memory run out in turn, on this machine; a picture of 32767 x 32767 takes 4 GiB.
INSTANTIATE_TEST_SUITE_P(
    Limits, MemoryLimit,
    ::testing::Values(LimitCase{"Kib20000", 20000, {}}, LimitCase{"Kib24000", 24000, {}},
                      LimitCase{"Kib28000", 28000, {}}, LimitCase{"Kib32000", 32000, {}},
                      LimitCase{"Kib36000", 36000, {}},
                      LimitCase{"PictureTooLarge", 400000, {"--size", "32767x32767"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
