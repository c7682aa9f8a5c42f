// A crash gives the terminal back as it was, on the window thread as on the program's own: a
// fault or a fault signal there. The process ends as the fault would, with its core file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/fake_x11_server.h"
#include "tests/support/patience.h"
#include "tests/support/program_under_test.h"
#include "tests/support/sanitizers.h"
#include "tests/support/signal_endings.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace testing_support;

// The threads beside the program's that wait in poll (a sanitizer's own threads sleep
// elsewhere), by their ids.
std::vector<std::string> threads_in_poll(pid_t pid) {
    std::vector<std::string> found;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::string waiting_in;
        std::getline(std::ifstream(task.path() / "wchan"), waiting_in);
        if (task.path().filename() != std::to_string(pid) &&
            waiting_in.find("poll") != std::string::npos)
            found.push_back(task.path().filename());
    }
    return found;
}

// Sets the thread's program counter to 0 and lets it go on. The test traces it as the
// program's parent (a tracer another process would need rights for where Yama restricts
// tracing); the thread, stopped in poll, is told that it is in no system call, so that none
// is restarted on the way on.
bool jump_to_zero(pid_t thread) {
#ifdef __x86_64__
    if (ptrace(PTRACE_SEIZE, thread, nullptr, nullptr) != 0) return false;
    int status = 0;
    user_regs_struct registers{};
    bool jumped = ptrace(PTRACE_INTERRUPT, thread, nullptr, nullptr) == 0 &&
                  waitpid(thread, &status, __WALL) == thread && WIFSTOPPED(status) &&
                  ptrace(PTRACE_GETREGS, thread, nullptr, &registers) == 0;
    if (jumped) {
        registers.rip = 0;
        registers.orig_rax = ~0ULL;
        jumped = ptrace(PTRACE_SETREGS, thread, nullptr, &registers) == 0;
    }
    return ptrace(PTRACE_DETACH, thread, nullptr, nullptr) == 0 && jumped;
#else
    (void)thread;
    return false;
#endif
}

// The one thread beside the program's waiting in poll, once there is one alone: at the menu
// the window thread (as the menu shows, it may still be serving the first exposures, and the
// thread that takes in the terminal's early bytes may not have been joined yet); before the
// window is asked for, that early input thread. "" when that never holds.
std::string thread_alone_in_poll(pid_t pid, const std::string& which) {
    std::vector<std::string> found;
    const bool one =
        wait_patiently([&] { return (found = threads_in_poll(pid)).size() == 1; },
                       every(std::chrono::milliseconds(10)), which + " alone waiting in poll",
                       [&] { return std::to_string(found.size()) + " threads in poll"; }, Where{});
    return one ? found[0] : "";
}

struct ThreadFault {
    const char* name;
    int signal;
    bool real;  // a fault of the thread's own instructions, else the signal sent to it alone
};

void PrintTo(const ThreadFault& c, std::ostream* os) {
    *os << c.name;
}

class Crash : public ::testing::TestWithParam<ThreadFault> {};

// A crash of the window thread gives the terminal back as one of the program's thread does:
// a real fault (the thread's program counter set to 0, as a wild jump leaves it) and each
// fault signal sent to that thread alone. The process ends by the signal, with its core file.
TEST_P(Crash, OffTheMainThreadGivesTheTerminalBackAndEndsAsTheFaultWould) {
    REQUIRE_XVFB();
    const auto [name, signal, real] = GetParam();
#ifndef __x86_64__
    if (real) GTEST_SKIP() << "the program counter is set on x86-64 only";
#endif
    const TemporaryFolder cores_kept(std::string("cores-thread-") + name);
    const std::string& folder = cores_kept.path();
    const bool cores = system_writes_cores(folder);
    Program program(ProgramSetup{.env = faults_left_to_the_program(),
                                 .shell = "cd " + folder + " && ulimit -c unlimited &&"});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.wait_for_menu());
    auto& t = program.terminal();
    const std::string thread = thread_alone_in_poll(t.pid(), "the window thread");
    ASSERT_FALSE(thread.empty());
    if (real) {
        ASSERT_TRUE(jump_to_zero(std::stoi(thread)));
    } else {
        ASSERT_EQ(syscall(SYS_tgkill, t.pid(), std::stoi(thread), signal), 0);
    }
    const auto status = t.wait_exit();
    EXPECT_TRUE(status.signaled);
    EXPECT_EQ(status.signal, signal);
    if (cores) {
        EXPECT_TRUE(status.core_dumped);
    }
    EXPECT_TRUE(same_mode(t.mode(), t.initial_mode()));
    EXPECT_TRUE(gave_the_modes_back(t));
}

INSTANTIATE_TEST_SUITE_P(WindowThread, Crash,
                         ::testing::Values(ThreadFault{"JumpToZero", SIGSEGV, true},
                                           ThreadFault{"Segv", SIGSEGV, false},
                                           ThreadFault{"Bus", SIGBUS, false},
                                           ThreadFault{"Fpe", SIGFPE, false},
                                           ThreadFault{"Ill", SIGILL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The thread that takes in the terminal's early bytes, while the program still waits for a
// display that never answers (no window asked for yet): a fault signal sent to it alone gives
// the terminal back and ends the process by it, as one of the window thread does.
TEST(Crash, OfTheEarlyInputThreadGivesTheTerminalBackAndEndsAsTheFaultWould) {
    const FakeX11Server server(FakeX11Server::Behaviour::silent);
    std::vector<std::string> env = faults_left_to_the_program();
    env.push_back("DISPLAY=" + server.display());
    env.push_back("XAUTHORITY=/nonexistent");
    // No core file of this crash: where it would go is the window thread's tests' concern.
    PtyProcess t({"/bin/sh", "-c", std::string("ulimit -c 0 && exec ") + TRAKTORY_BINARY}, env);
    const std::string thread = thread_alone_in_poll(t.pid(), "the early input thread");
    ASSERT_FALSE(thread.empty());
    ASSERT_EQ(syscall(SYS_tgkill, t.pid(), std::stoi(thread), SIGSEGV), 0);
    const auto status = t.wait_exit();
    EXPECT_TRUE(status.signaled) << t.output();
    EXPECT_EQ(status.signal, SIGSEGV);
    EXPECT_TRUE(same_mode(t.mode(), t.initial_mode()));
    EXPECT_TRUE(gave_the_modes_back(t));
}

}  // namespace
