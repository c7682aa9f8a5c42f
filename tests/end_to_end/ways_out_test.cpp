// Every way out gives the terminal back as it was: key 9 (q for the console driver), the
// signals that end a process and Ctrl+C, at the menu, inside a line and during a race; every
// other signal whose default ends a process, and a crash, on the window thread too. The process
// ends as that way ends it, and the terminal keeps what the program showed last.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/running.h"
#include "tests/support/sanitizers.h"

namespace {

using namespace testing_support;

struct WayOut {
    const char* name;
    Place place;
    void (*end)(Running&);
    bool exited;  // by exit, with this code; else by this signal
    int code_or_signal;
};

void quit_key(Running& r) {
    r.terminal().send(r.quit_key());
}

void ctrl_c(Running& r) {
    r.terminal().send("\x03");
}

template <int kSignal>
void send_signal(Running& r) {
    kill(r.terminal().pid(), kSignal);
}

// The program's last screen: the menu, or the line that was being typed below it.
bool keeps_the_last_screen(Running& r, Place place) {
    auto& screen = r.terminal().screen();
    if (place != Place::line) return r.program().menu_shown();
    for (int row = 0; row < 6; ++row)
        if (screen.row(row) != kMenu[row]) return false;
    return screen.row(6) == "Nespravna volba" && screen.row(7) == "ab" && screen.cursor_row() == 7;
}

void PrintTo(const WayOut& c, std::ostream* os) {
    *os << c.name;
}

class WaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, EndAsTheyShouldAndGiveTheTerminalBack) {
    const auto& way = GetParam();
    if (runs_the_program(way.place)) REQUIRE_XVFB();
    Running r(way.place);
    auto& t = r.terminal();
    const termios before = t.initial_mode();
    ASSERT_TRUE(r.arrived());
    EXPECT_EQ(t.output().rfind(kTakeModes, 0), 0u);
    EXPECT_TRUE(keywise(t.mode()));
    way.end(r);
    const auto status = t.wait_exit();
    EXPECT_EQ(status.exited, way.exited);
    EXPECT_EQ(status.signaled, !way.exited);
    EXPECT_EQ(way.exited ? status.code : status.signal, way.code_or_signal);
    EXPECT_NE(t.output().find(kGiveBackModes), std::string::npos);
    EXPECT_TRUE(same_mode(t.mode(), before));
    if (r.is_program()) {
        EXPECT_TRUE(keeps_the_last_screen(r, way.place)) << t.screen().text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WaysOut,
    ::testing::Values(
        WayOut{"DriverQ", Place::driver_keys, quit_key, true, 0},
        WayOut{"DriverSigterm", Place::driver_keys, send_signal<SIGTERM>, false, SIGTERM},
        WayOut{"DriverSigint", Place::driver_keys, send_signal<SIGINT>, false, SIGINT},
        WayOut{"DriverCtrlC", Place::driver_keys, ctrl_c, false, SIGINT},
        WayOut{"DriverSighupInALine", Place::driver_lines, send_signal<SIGHUP>, false, SIGHUP},
        WayOut{"DriverSigquit", Place::driver_keys, send_signal<SIGQUIT>, false, SIGQUIT},
        WayOut{"ProgramKey9", Place::menu, quit_key, true, 0},
        WayOut{"ProgramSigintAtTheMenu", Place::menu, send_signal<SIGINT>, false, SIGINT},
        WayOut{"ProgramSigintInALine", Place::line, send_signal<SIGINT>, false, SIGINT},
        WayOut{"ProgramSigintDuringARace", Place::race, send_signal<SIGINT>, false, SIGINT},
        WayOut{"ProgramSigtermAtTheMenu", Place::menu, send_signal<SIGTERM>, false, SIGTERM},
        WayOut{"ProgramSigtermInALine", Place::line, send_signal<SIGTERM>, false, SIGTERM},
        WayOut{"ProgramSigtermDuringARace", Place::race, send_signal<SIGTERM>, false, SIGTERM},
        WayOut{"ProgramSighupAtTheMenu", Place::menu, send_signal<SIGHUP>, false, SIGHUP},
        WayOut{"ProgramSighupInALine", Place::line, send_signal<SIGHUP>, false, SIGHUP},
        WayOut{"ProgramSighupDuringARace", Place::race, send_signal<SIGHUP>, false, SIGHUP}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh folder for the core files of one test.
std::string core_folder(const std::string& name) {
    std::string folder = testing::TempDir() + "traktory-cores-" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The environment in which the sanitizers leave the fault signals to the program's handler.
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

// Keypad-transmit and Meta mode given back after they were last taken.
bool gave_the_modes_back(const PtyProcess& t) {
    const auto taken = t.output().rfind(kTakeModes);
    return taken != std::string::npos &&
           t.output().find(kGiveBackModes, taken) != std::string::npos;
}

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
    const std::string folder = core_folder(std::to_string(signal));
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
    std::filesystem::remove_all(folder);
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

// The window thread once the menu is shown: the thread but the main one that waits in poll
// (a sanitizer's own threads sleep elsewhere); "" when there is not exactly one.
std::string window_thread(pid_t pid) {
    std::vector<std::string> found;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::string waiting_in;
        std::getline(std::ifstream(task.path() / "wchan"), waiting_in);
        if (task.path().filename() != std::to_string(pid) &&
            waiting_in.find("poll") != std::string::npos)
            found.push_back(task.path().filename());
    }
    return found.size() == 1 ? found[0] : "";
}

struct ThreadFault {
    const char* name;
    int signal;
    bool real;  // a fault of the thread's own instructions, else the signal sent to it alone
};

void PrintTo(const ThreadFault& c, std::ostream* os) {
    *os << c.name;
}

class CrashOffTheMainThread : public ::testing::TestWithParam<ThreadFault> {};

// A crash of the window thread gives the terminal back as one of the program's thread does:
// a real fault (gdb sets the thread's program counter to 0, as a wild jump leaves it) and
// each fault signal sent to that thread alone. The process ends by the signal, with its core
// file.
TEST_P(CrashOffTheMainThread, GivesTheTerminalBackAndEndsAsTheFaultWould) {
    REQUIRE_XVFB();
    const auto [name, signal, real] = GetParam();
    if (real) {
        REQUIRE_PROGRAMS("gdb");
        REQUIRE_ROOT("gdb attached to the program");
    }
    const std::string folder = core_folder(std::string("thread-") + name);
    const bool cores = system_writes_cores(folder);
    Program program(ProgramSetup{.env = faults_left_to_the_program(),
                                 .shell = "cd " + folder + " && ulimit -c unlimited &&"});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.wait_for_menu());
    auto& t = program.terminal();
    const std::string thread = window_thread(t.pid());
    ASSERT_FALSE(thread.empty());
    if (real) {
        const std::string gdb = "gdb -p " + std::to_string(t.pid()) +
                                " -batch -nx -ex 'python [t.switch() for t in " +
                                "gdb.selected_inferior().threads() if t.ptid[1] == " + thread +
                                "]' -ex 'set var $pc = 0' -ex detach >/dev/null 2>&1";
        ASSERT_EQ(std::system(gdb.c_str()), 0);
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
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(WindowThread, CrashOffTheMainThread,
                         ::testing::Values(ThreadFault{"JumpToZero", SIGSEGV, true},
                                           ThreadFault{"Segv", SIGSEGV, false},
                                           ThreadFault{"Bus", SIGBUS, false},
                                           ThreadFault{"Fpe", SIGFPE, false},
                                           ThreadFault{"Ill", SIGILL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Out of memory: std::bad_alloc ends the program through abort(), with the window's picture
// too large for the address space it may use.
TEST(Crash, OutOfMemoryGivesTheTerminalBack) {
    REQUIRE_XVFB();
    if (kAddressSanitizer || kThreadSanitizer)
        GTEST_SKIP() << "a sanitizer's allocator cannot run under a memory limit";
    const std::string folder = core_folder("memory");
    const bool cores = system_writes_cores(folder);
    Program program(
        ProgramSetup{.args = {"--size", "32767x32767"},
                     .shell = "cd " + folder + " && ulimit -c unlimited && ulimit -v 400000 &&"});
    auto& t = program.terminal();
    const auto status = t.wait_exit();
    EXPECT_TRUE(status.signaled);
    EXPECT_EQ(status.signal, SIGABRT);
    if (cores) {
        EXPECT_TRUE(status.core_dumped);
    }
    EXPECT_NE(t.output().find("std::bad_alloc"), std::string::npos) << t.output();
    EXPECT_TRUE(same_mode(t.mode(), t.initial_mode()));
    EXPECT_TRUE(gave_the_modes_back(t));
    std::filesystem::remove_all(folder);
}

}  // namespace
