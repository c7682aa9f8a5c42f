// The console library in a real pseudo-terminal, driven through a small program.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/pty_process.h"
#include "tests/support/running.h"
#include "tests/support/temporary_folder.h"

namespace {

using testing_support::keywise;
using testing_support::PtyProcess;
using testing_support::same_mode;
using testing_support::TemporaryFolder;

std::vector<std::string> driver(const std::string& mode) {
    return {CONSOLE_DRIVER, mode};
}

TEST(Console, ShowsWritelnsAfterClearingTheScreen) {
    PtyProcess p(driver("screen"));
    // The last line's end (CR LF, the LF sent as CR LF by the terminal) comes after the line,
    // at times to a read of its own.
    ASSERT_TRUE(p.wait_for([&] { return p.output().find("CR\r\r\n") != std::string::npos; }));
    auto& s = p.screen();
    EXPECT_EQ(s.row(0), "bellless");
    EXPECT_EQ(s.row(1), "bacX");
    EXPECT_EQ(s.row(2), "nul end");
    EXPECT_EQ(s.row(3), "esc←[2J and ☺→⌂╔═╗");
    EXPECT_EQ(s.row(4), "CRb○cr");
    EXPECT_EQ(s.cursor_row(), 5);
    EXPECT_EQ(s.cursor_col(), 0);
    EXPECT_EQ(p.output().find("gone after the clear") < p.output().find("\x1b[2J"), true);
    p.send("x");
    EXPECT_EQ(p.wait_exit().code, 0);
}

// Delay's pauses end at their deadline as closely as the kernel can wake the program: it
// asks for the least slack, where the default would let each end up to 50 us late. The
// driver tells its own, which only a thread itself (or a process with CAP_SYS_NICE) reads.
TEST(Console, PausesTakeNoTimerSlack) {
    PtyProcess p(driver("slack"));
    ASSERT_TRUE(p.wait_for_text("ready"));
    EXPECT_EQ(p.screen().row(0), "timer slack 1 ns");
    p.send("q");
    EXPECT_EQ(p.wait_exit().code, 0);
}

TEST(Console, ReadKeyReturnsPcCodesForRealKeys) {
    PtyProcess p(driver("keys"));
    ASSERT_TRUE(p.wait_for_text("ready"));
    const struct {
        std::string bytes;
        std::vector<int> codes;
    } presses[] = {
        {"1", {49}},         {"\r", {13}},          {"\x1b[A", {0, 72}},
        {"\x1bOB", {0, 80}}, {"\x1b[15~", {0, 63}}, {"\x1b[1;5C", {0, 116}},
        {"\xc3\xa9", {130}}, {"\x7f", {8}},         {"\x13\x11", {19, 17}},
        {"\x1b", {27}},      {"\x1bx", {0, 45}},
    };
    int row = 1;
    for (const auto& press : presses) {
        p.send(press.bytes);
        for (int code : press.codes) {
            ASSERT_TRUE(p.wait_for([&] { return !p.screen().row(row).empty(); }))
                << "no key for " << press.bytes.size() << " bytes";
            EXPECT_EQ(p.screen().row(row), std::to_string(code));
            ++row;
        }
        // Keys come one at a time: nothing more appeared than the press gave.
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        p.drain();
        EXPECT_TRUE(p.screen().row(row).empty());
    }
    p.send("q");
    EXPECT_EQ(p.wait_exit().code, 0);
}

TEST(Console, ReadKeyTakesASequenceSplitAcrossWrites) {
    PtyProcess p(driver("keys"));
    ASSERT_TRUE(p.wait_for_text("ready"));
    p.send("\x1b[");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    p.send("2");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    p.send("4~");
    ASSERT_TRUE(p.wait_for_text("134"));
    EXPECT_EQ(p.screen().row(1), "0");
    EXPECT_EQ(p.screen().row(2), "134");
}

// Keys typed while the program is still busy before its first read (its window opening) keep
// the times they were typed at: an Esc, then Enter 150 ms later, are two keys, not Alt+Enter.
TEST(Console, KeysTypedBeforeTheFirstReadKeepTheirTimes) {
    PtyProcess p(driver("late-keys"));
    ASSERT_TRUE(p.wait_for([&] { return keywise(p.mode()); }));  // the console has started
    p.send("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    p.send("\r");
    ASSERT_TRUE(p.wait_for([&] { return !p.screen().row(2).empty(); })) << p.screen().text();
    EXPECT_EQ(p.screen().row(0), "ready");  // the keys came before the first read
    EXPECT_EQ(p.screen().row(1), "27");
    EXPECT_EQ(p.screen().row(2), "13");
    p.send("q");
    EXPECT_EQ(p.wait_exit().code, 0);
}

// Home and End pasted into a line echo it again and again: after a stop the console shows
// again what the screen holds, not all that was ever echoed. (A line that fits its row: one
// that wraps shows as the terminal moves BS over a wrap, which differs between terminals.)
TEST(Console, AfterAStopShowsAgainOnlyWhatTheScreenHolds) {
    PtyProcess p(driver("readln"), {}, true);
    ASSERT_TRUE(p.wait_for_text("ready"));
    const std::string line(70, 'a');
    p.send(line);
    ASSERT_TRUE(p.wait_for([&] { return p.output().ends_with(line); }));
    // Sent a part at a time, each echoed whole before the next: the echo fills the terminal
    // faster than its input.
    const std::string home_and_end = "\x1b[H\x1b[F";
    for (int part = 0; part < 70; ++part) {
        const std::size_t echoed = p.output().size();
        std::string keys;
        for (int i = 0; i < 100; ++i) keys += home_and_end;
        p.send(keys);
        ASSERT_TRUE(
            p.wait_for([&] { return p.output().size() >= echoed + std::size_t{100} * 2 * 70; }));
    }
    p.send("\x1a");  // Ctrl+Z
    ASSERT_TRUE(p.wait_for([&] { return p.stopped(); }));
    p.drain();
    const auto rows = p.screen().rows();
    const int row = p.screen().cursor_row(), column = p.screen().cursor_col();
    p.screen().feed("\r\n[1]+  Stopped\r\n$ fg\r\n");  // the shell writes meanwhile
    const std::size_t before_continue = p.output().size();
    kill(p.pid(), SIGCONT);
    ASSERT_TRUE(p.wait_for([&] {
        return p.screen().rows() == rows && p.screen().cursor_row() == row &&
               p.screen().cursor_col() == column;
    })) << p.screen().text();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    p.drain();
    EXPECT_LT(p.output().size() - before_continue, 24u * 80 + 100);
    EXPECT_EQ(p.screen().rows(), rows);
    EXPECT_EQ(p.screen().row(1), line);
    p.send("\r");
    EXPECT_TRUE(p.wait_for_text("done"));
}

TEST(Console, ReadlnEchoesAndEditsTheLine) {
    PtyProcess p(driver("readln"));
    ASSERT_TRUE(p.wait_for_text("ready"));
    p.send("abc\x1b[D\x1b[DX\x1b[HZ\x1b[F!");
    ASSERT_TRUE(p.wait_for([&] { return p.screen().row(1) == "ZXc!"; }));
    p.send("\r");
    ASSERT_TRUE(p.wait_for_text("done"));
    EXPECT_EQ(p.screen().row(2), "done");
    p.send("hello\x7f\x7fp!\x1b[D\x7f");
    ASSERT_TRUE(p.wait_for([&] { return p.screen().row(3) == "help!"; }));
    p.send("\x19");  // Ctrl+Y erases the line
    ASSERT_TRUE(p.wait_for([&] { return p.screen().row(3).empty(); }));
    p.send("ok\r");
    ASSERT_TRUE(p.wait_for([&] { return p.screen().row(4) == "done"; }));
    EXPECT_EQ(p.screen().row(3), "ok");
}

// A burst of echo larger than the terminal holds: the program waits until the terminal takes
// more, as it does where the terminal blocks.
TEST(Console, ATerminalLeftNonBlockingIsWaitedFor) {
    PtyProcess p({NONBLOCKING_EXEC, CONSOLE_DRIVER, "readln"});
    ASSERT_TRUE(p.wait_for_text("ready"));
    // Home and End in a full line: each echoes the whole line.
    std::string keys(254, 'a');
    for (int i = 0; i < 300; ++i) keys += "\x1b[H\x1b[F";
    p.send(keys + "\r");
    // Nothing read meanwhile: the terminal fills up.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(p.wait_for_text("done")) << p.screen().text();
    EXPECT_EQ(p.output().find("Runtime error"), std::string::npos);
    EXPECT_EQ(p.screen().row(1), std::string(80, 'a'));
    kill(p.pid(), SIGTERM);
    EXPECT_EQ(p.wait_exit().signal, SIGTERM);
}

TEST(Console, PipedInputGivesItsBytesAsKeys) {
    PtyProcess p(
        {"/bin/sh", "-c", std::string("printf '\\033[Aq' | exec ") + CONSOLE_DRIVER + " keys"});
    const auto status = p.wait_exit();
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(p.screen().text(), "ready\n27\n91\n65\n");
}

// Two copies in one terminal, as `traktory </dev/tty & traktory` starts them: the second
// finds the first's modes. Whichever ends first, once both have ended the terminal is as it
// was before either: the later one to end finds the modes the other gave back, not its own,
// and leaves them, never the first's that it found.
class ConsoleTwoCopies : public ::testing::TestWithParam<bool> {};

TEST_P(ConsoleTwoCopies, LeaveTheTerminalAsItWasWhicheverEndsFirst) {
    const bool first_ends_first = GetParam();
    const TemporaryFolder folder("copies");
    const std::string go = folder.file("go");
    ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
    const std::string driver = std::string(CONSOLE_DRIVER) + " keys </dev/tty & echo ";
    PtyProcess p({"/bin/sh", "-c",
                  driver + "first=$!; read line <" + go + "; " + driver + "second=$!; wait"});
    auto pid_of = [&](const std::string& name) {
        const std::string said = name + "=";
        if (!p.wait_for_text(said + "")) return pid_t{0};
        std::string text = p.screen().text();
        return static_cast<pid_t>(std::stol(text.substr(text.find(said) + said.size())));
    };
    const pid_t first = pid_of("first");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(p.wait_for([&] { return keywise(p.mode()); }));
    std::ofstream(go) << "go\n";
    const pid_t second = pid_of("second");
    ASSERT_GT(second, 0);
    // Its modes taken after the first's: its second "ready".
    ASSERT_TRUE(p.wait_for([&] {
        const auto& out = p.output();
        return out.find("ready", out.find("ready") + 1) != std::string::npos;
    }));
    kill(first_ends_first ? first : second, SIGTERM);
    // The other one alone reads the terminal now.
    ASSERT_TRUE(p.wait_for([&] {
        std::ifstream stat("/proc/" + std::to_string(first_ends_first ? first : second) + "/stat");
        std::string pid, name, state;
        return !(stat >> pid >> name >> state) || state == "Z";
    }));
    // With Enter, for a terminal that the first to end put back under the other.
    p.send("q\r");
    EXPECT_EQ(p.wait_exit().code, 0);
    EXPECT_TRUE(same_mode(p.mode(), p.initial_mode()));
}

INSTANTIATE_TEST_SUITE_P(Copies, ConsoleTwoCopies, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "FirstEndsFirst" : "SecondEndsFirst");
                         });

}  // namespace
