// No display to open, and no Wayland compositor: the program, and the drawing library alone
// in the graph driver, say why for each, then the library's lines, and end with code 1
// before any menu.

#include <gtest/gtest.h>

#include "tests/support/pty_process.h"

namespace {

using testing_support::PtyProcess;

struct NoDisplayCase {
    const char* name;
    const char* binary;
    const char* display;  // the environment's entry
    const char* why;      // the line before the library's
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, SaysWhyThenTheLibrarysLinesAndEndsWithCodeOne) {
    const auto& c = GetParam();
    PtyProcess p({c.binary}, {c.display, "WAYLAND_DISPLAY="});
    const auto status = p.wait_exit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 1);
    EXPECT_EQ(p.screen().text(),
              "traktory: no Wayland compositor (WAYLAND_DISPLAY is not set)\n" +
                  std::string(c.why) +
                  "\nWindow creation failed\n"
                  "Error: Not in graphics mode (use InitGraph and test GraphResult "
                  "afterwards)\n");
    EXPECT_EQ(p.output().find("menu"), std::string::npos);
}

const char* const kUnset = "traktory: cannot open a display (DISPLAY is not set)";
const char* const kNoServer =
    "traktory: cannot open display \":9876\" (no X server is running on it)";

INSTANTIATE_TEST_SUITE_P(
    Displays, NoDisplay,
    ::testing::Values(
        NoDisplayCase{"ProgramUnset", TRAKTORY_BINARY, "DISPLAY=", kUnset},
        NoDisplayCase{"ProgramNoServer", TRAKTORY_BINARY, "DISPLAY=:9876", kNoServer},
        NoDisplayCase{"ProgramNotADisplayName", TRAKTORY_BINARY, "DISPLAY=nonsense",
                      "traktory: cannot open display \"nonsense\" (not a display name such "
                      "as :0)"},
        // Shown with its control bytes written out, which the terminal would
        // take for a switch to its alternate screen.
        NoDisplayCase{"ProgramControlBytesInTheName", TRAKTORY_BINARY, "DISPLAY=\x1b[?1049h:x",
                      "traktory: cannot open display \"\\x1b[?1049h:x\" (not a "
                      "display name such as :0)"},
        NoDisplayCase{"DriverUnset", GRAPH_DRIVER, "DISPLAY=", kUnset},
        NoDisplayCase{"DriverNoServer", GRAPH_DRIVER, "DISPLAY=:9876", kNoServer}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
