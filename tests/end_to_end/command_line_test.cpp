// The command line: --help and --version, and a mistake in the options.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/pty_process.h"

namespace {

using testing_support::PtyProcess;

// What the shell line prints of the program (the program's name replaced by $T), and its
// exit code.
std::pair<std::string, int> shell(const std::string& line) {
    PtyProcess p({"/bin/sh", "-c", line}, {std::string("T=") + TRAKTORY_BINARY, "DISPLAY=:9876"});
    const auto status = p.wait_exit();
    return {p.screen().text(), status.code};
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndEndWithZero) {
    const auto [help, help_code] = shell("$T --help 2>/dev/null");
    EXPECT_EQ(help_code, 0);
    EXPECT_EQ(
        help.rfind("usage: traktory [--size WIDTHxHEIGHT] [--scale N] [--window x11|wayland]\n"
                   "                [--help] [--version]\n",
                   0),
        0u)
        << help;
    EXPECT_NE(help.find("--scale N"), std::string::npos);
    EXPECT_EQ(shell("$T --version 2>/dev/null"),
              (std::pair<std::string, int>{"traktory 1.0.0\n", 0}));
}

TEST(CommandLine, HelpOrVersionThatCannotBeWrittenEndsWith217) {
    const struct {
        const char* output;
        const char* why;
    } outputs[] = {{"> /dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
    for (const char* option : {"--help", "--version"}) {
        for (const auto& output : outputs) {
            EXPECT_EQ(
                shell(std::string("$T ") + option + " " + output.output),
                (std::pair<std::string, int>{
                    std::string("Runtime error 217: console output failed: ") + output.why + "\n",
                    217}))
                << option << " " << output.output;
        }
    }
}

// An argument's control bytes would act on the terminal that shows the error (this one
// switches it to its alternate screen): they are shown as escapes.
TEST(CommandLine, AnArgumentsControlBytesReachNoTerminal) {
    for (const char* args : {"\"$E\"", "\"-$E\"", "--scale \"$E\"", "--size=\"$E\""}) {
        PtyProcess p({"/bin/sh", "-c", std::string("E=$(printf '\\033[?1049h\\233J'); $T ") + args},
                     {std::string("T=") + TRAKTORY_BINARY});
        EXPECT_EQ(p.wait_exit().code, 2) << args;
        EXPECT_EQ(p.output().find('\x1b'), std::string::npos) << args;
        EXPECT_EQ(p.output().find('\x9b'), std::string::npos) << args;
        EXPECT_NE(p.output().find(R"(\x1b[?1049h\x9bJ")"), std::string::npos) << p.output();
    }
}

TEST(CommandLine, AMistakeIsOneLineAndTheUsageOnStandardErrorWithCodeTwo) {
    for (const char* args :
         {"--bogus", "stray", "--scale 0", "--size 10", "--size 1x1 --scale 2"}) {
        const auto [text, code] = shell(std::string("$T ") + args + " 2>&1 >/dev/null");
        EXPECT_EQ(code, 2) << args;
        EXPECT_EQ(text.rfind("traktory: ", 0), 0u) << text;
        EXPECT_NE(text.find("\nusage: traktory "), std::string::npos) << text;
        // The mistake, and the usage in two lines of a terminal's width.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
        // Nothing on standard output.
        EXPECT_EQ(shell(std::string("$T ") + args + " 2>/dev/null").first.find_first_not_of('\n'),
                  std::string::npos)
            << args;
    }
}

}  // namespace
