// The terminal fails: its input ends, its output cannot be written, or it hangs up while
// SIGHUP is ignored (as under nohup). The program, and the console library alone in the
// console driver, end at once with code 217 and a one-line report, the terminal as it was.

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

struct ConsoleFault {
    const char* name;
    std::string command;  // the program, or the console driver and its mode
    std::string before;   // shell words before the command
    // What the test does once it runs, and whether that went as it should.
    bool (*then)(PtyProcess&);
    // The report on the terminal: none on a terminal that hung up, which shows nothing.
    std::string report;
};

bool hang_up_at_the_menu(PtyProcess& p) {
    if (!p.wait_for_text(kLastMenuLine)) return false;
    p.hang_up();
    return true;
}

bool hang_up_in_a_line(PtyProcess& p) {
    if (!p.wait_for_text(kLastMenuLine)) return false;
    p.send("5ab");
    if (!p.wait_for([&] { return p.screen().row(7) == "ab"; })) return false;
    p.hang_up();
    return true;
}

void PrintTo(const ConsoleFault& c, std::ostream* os) {
    *os << c.name;
}

class Exit217 : public ::testing::TestWithParam<ConsoleFault> {};

TEST_P(Exit217, EndsAtOnceWithAOneLineReportAndTheTerminalAsItWas) {
    const auto& c = GetParam();
    std::optional<Xvfb> server;
    std::vector<std::string> env;
    if (c.command == TRAKTORY_BINARY) {
        REQUIRE_XVFB();
        server.emplace(800, 600);
        env.push_back("DISPLAY=" + server->display());
    }
    PtyProcess p({"/bin/sh", "-c", c.before + " " + c.command}, env);
    if (c.then) {
        ASSERT_TRUE(c.then(p));
    }
    const auto status = p.wait_exit();
    ASSERT_FALSE(status.timed_out);
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 217);
    if (!c.report.empty()) {
        EXPECT_NE(p.screen().text().find(c.report + "\n"), std::string::npos) << p.screen().text();
    }
    EXPECT_TRUE(same_mode(p.mode(), p.initial_mode()));
}

const std::string kProgram = TRAKTORY_BINARY;
const std::string kKeys = std::string(CONSOLE_DRIVER) + " keys";
const std::string kLines = std::string(CONSOLE_DRIVER) + " readln";
const std::string kEndOfInput = "Runtime error 217: console input failed: end of input";
const std::string kOutputClosed = "Runtime error 217: console output failed: Bad file descriptor";
const std::string kNoHangUp = "trap '' HUP; exec";

INSTANTIATE_TEST_SUITE_P(
    Faults, Exit217,
    ::testing::Values(
        ConsoleFault{"DriverEndOfInputReadingKeys", kKeys, "exec < /dev/null", nullptr,
                     kEndOfInput},
        ConsoleFault{"DriverEndOfInputReadingLines", kLines, "exec < /dev/null", nullptr,
                     kEndOfInput},
        ConsoleFault{"DriverOutputClosed", kKeys, "exec >&-", nullptr, kOutputClosed},
        ConsoleFault{"ProgramEndOfInputAtTheMenu", kProgram, "exec < /dev/null", nullptr,
                     kEndOfInput},
        ConsoleFault{"ProgramEndOfInputInsideReadln", kProgram, "printf 5ab | exec", nullptr,
                     kEndOfInput},
        ConsoleFault{"ProgramOutputClosed", kProgram, "exec >&-", nullptr, kOutputClosed},
        ConsoleFault{"ProgramOutputFull", kProgram, "exec > /dev/full", nullptr,
                     "Runtime error 217: console output failed: No space left on device"},
        ConsoleFault{"ProgramHangUpAtTheMenu", kProgram, kNoHangUp, hang_up_at_the_menu, ""},
        ConsoleFault{"ProgramHangUpInALine", kProgram, kNoHangUp, hang_up_in_a_line, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
