// Every signal whose default action ends the process gives the terminal back as it was,
// then ends the process as the signal would, with its core file where the default writes one.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/patience.h"
#include "tests/support/program_under_test.h"
#include "tests/support/signal_endings.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace testing_support;

struct EndingCase {
    int signal;
    bool core;  // the default action writes a core file
};

void PrintTo(const EndingCase& c, std::ostream* os) {
    if (c.signal >= SIGRTMIN)
        *os << "real-time signal " << c.signal;
    else
        *os << "SIG" << sigabbrev_np(c.signal);
    if (c.core) *os << ", with a core file";
}

class EndingSignal : public ::testing::TestWithParam<EndingCase> {};

// Every signal whose default action ends the process, at the menu: sent from outside, as the
// kernel sends SIGSEGV and its kin for a fault, which runs the same handler. The parent is
// the test, not an interactive shell, so nothing but the program gives the terminal back.
TEST_P(EndingSignal, GivesTheTerminalBackAndEndsAsTheSignalWould) {
    REQUIRE_XVFB();
    const auto [signal, core] = GetParam();
    const TemporaryFolder cores_kept("cores-" + std::to_string(signal));
    const std::string& folder = cores_kept.path();
    const bool cores = system_writes_cores(folder);
    Program program(ProgramSetup{.env = faults_left_to_the_program(),
                                 .shell = "cd " + folder + " && ulimit -c unlimited &&"});
    ASSERT_TRUE(program.started());
    auto& t = program.terminal();
    kill(t.pid(), signal);
    const auto status = t.wait_exit();
    EXPECT_TRUE(status.signaled);
    EXPECT_EQ(status.signal, signal);
    if (cores) {
        EXPECT_EQ(status.core_dumped, core);
    }
    EXPECT_TRUE(same_mode(t.mode(), t.initial_mode()));
    EXPECT_TRUE(gave_the_modes_back(t));
}

// The bytes the process has written so far, as the kernel counts them.
long written_bytes(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string field;
    long value = -1;
    while (io >> field >> value)
        if (field == "wchar:") return value;
    return -1;
}

// A terminal that reads nothing more (its emulator hung) leaves the program waiting to write
// its menu; a signal ends it there too, with the terminal given back.
TEST(EndingSignalWhileWriting, EndsAProgramWhoseTerminalReadsNothingMore) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    auto& t = program.terminal();
    // Each wrong choice writes its line and the menu again: far more than a terminal holds
    // unread.
    std::string wrong_choices;
    for (int i = 0; i < 1500; ++i) wrong_choices += "5\r";
    t.send(wrong_choices);
    long before = -1;
    ASSERT_TRUE(wait_patiently(
        [&] {
            const long now = written_bytes(t.pid());
            return std::exchange(before, now) == now;
        },
        every(stretched(std::chrono::milliseconds(300))), "the program to stop writing",
        [&] { return std::to_string(before) + " bytes written"; }, {}));
    kill(t.pid(), SIGTERM);
    const auto status = t.wait_exit_unread();
    EXPECT_TRUE(status.signaled);
    EXPECT_EQ(status.signal, SIGTERM);
    EXPECT_TRUE(same_mode(t.mode(), t.initial_mode()));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(EndingCase{SIGHUP, false}, EndingCase{SIGINT, false},
                                           EndingCase{SIGQUIT, true}, EndingCase{SIGILL, true},
                                           EndingCase{SIGTRAP, true}, EndingCase{SIGABRT, true},
                                           EndingCase{SIGBUS, true}, EndingCase{SIGFPE, true},
                                           EndingCase{SIGUSR1, false}, EndingCase{SIGSEGV, true},
                                           EndingCase{SIGUSR2, false}, EndingCase{SIGALRM, false},
                                           EndingCase{SIGTERM, false}, EndingCase{SIGSTKFLT, false},
                                           EndingCase{SIGXCPU, true}, EndingCase{SIGXFSZ, true},
                                           EndingCase{SIGVTALRM, false}, EndingCase{SIGPROF, false},
                                           EndingCase{SIGPOLL, false}, EndingCase{SIGPWR, false},
                                           EndingCase{SIGSYS, true}, EndingCase{SIGRTMIN, false},
                                           EndingCase{SIGRTMAX, false}),
                         [](const ::testing::TestParamInfo<EndingCase>& info) {
                             const int s = info.param.signal;
                             if (s >= SIGRTMIN) return "RT" + std::to_string(s);
                             return std::string(sigabbrev_np(s));
                         });

}  // namespace
