// The console on the terminals users have: the locale's character set, TERM, output to a
// file, and real key presses into terminal emulators.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "tests/support/pty_process.h"
#include "tests/support/running.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/xvfb.h"

namespace {

using namespace testing_support;
using std::chrono::milliseconds;

std::vector<std::string> driver(const std::string& mode) {
    return {CONSOLE_DRIVER, mode};
}

bool has_byte_above_127(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) > 127) return true;
    return false;
}

// A locale made for the test from its source and character map (en_US and ISO-8859-1 make
// en_US.ISO-8859-1) in its folder, for LOCPATH; whether it could be made.
bool made_locale(const TemporaryFolder& folder, const std::string& source,
                 const std::string& charmap) {
    if (folder.path().empty()) return false;
    const std::string made = folder.file(source + "." + charmap);
    // localedef warns, and fails, about sets that are not ASCII at every byte below 128
    // (Shift_JIS has a yen sign for the backslash), but makes the locale all the same.
    const std::string command = "localedef --no-archive -i " + source + " -f " + charmap + " " +
                                made + " >/dev/null 2>&1; test -f " + made + "/LC_CTYPE";
    return std::system(command.c_str()) == 0;
}

TEST(Terminal, TheCLocaleGetsPlainAsciiOnly) {
    PtyProcess p(driver("screen"), {"LC_ALL=C"});
    ASSERT_TRUE(p.wait_for_text("CR"));
    EXPECT_FALSE(has_byte_above_127(p.output()));
    EXPECT_EQ(p.screen().row(0), "bellless");
    EXPECT_EQ(p.screen().row(3).substr(0, 3), "esc");
    p.send("x");
    EXPECT_EQ(p.wait_exit().code, 0);
}

TEST(Terminal, ALatin1LocaleGetsLatin1AndIsReadInLatin1) {
    const TemporaryFolder locales("locales");
    if (!made_locale(locales, "en_US", "ISO-8859-1")) {
        if (programs_required()) FAIL() << "localedef cannot make an ISO-8859-1 locale";
        GTEST_SKIP() << "localedef cannot make an ISO-8859-1 locale; install locales";
    }
    const std::vector<std::string> env{"LOCPATH=" + locales.path(), "LC_ALL=en_US.ISO-8859-1"};
    {
        // A line with code page 437's e acute, echoed as Latin-1's byte E9; no C1 control
        // and no UTF-8 goes out.
        PtyProcess p(
            {"/bin/sh", "-c",
             std::string("printf 'caf\\202\\001\\n' | exec ") + CONSOLE_DRIVER + " readln"},
            env);
        p.wait_exit();
        EXPECT_NE(p.output().find("caf\xe9"), std::string::npos) << p.output();
        EXPECT_EQ(p.output().find('\xe2'), std::string::npos);
        for (char c : p.output())
            EXPECT_FALSE(static_cast<unsigned char>(c) >= 0x80 &&
                         static_cast<unsigned char>(c) < 0xA0);
    }
    PtyProcess p(driver("keys"), env);
    ASSERT_TRUE(p.wait_for_text("ready"));
    p.send("\xe9");  // e acute, as a Latin-1 terminal sends it
    ASSERT_TRUE(p.wait_for([&] { return !p.screen().row(1).empty(); }));
    EXPECT_EQ(p.screen().row(1), "130");
    p.send("q");
    EXPECT_EQ(p.wait_exit().code, 0);
}

// A character typed in an East Asian multibyte locale is one key: its code-page-437 byte, or
// '?' for one that code page lacks.
TEST(Terminal, AMultibyteCharacterIsOneKey) {
    const struct {
        const char* source;
        const char* charmap;
        std::vector<std::pair<std::string, int>> keys;
    } locales[] = {
        {"ja_JP",
         "EUC-JP",
         {{"\xa6\xc1", 224}, {"\xa1\xde", 241}, {"\xc6\xfc", '?'}, {"\x8f\xab\xb1", 130}}},
        {"zh_CN", "GB18030", {{"\xa6\xc1", 224}, {"\x81\x30\x84\x36", 157}, {"\xc8\xd5", '?'}}},
        {"zh_TW", "BIG5", {{"\xa3\x5c", 224}, {"\xa1\xd3", 241}, {"\xa4\xe9", '?'}}},
        {"ja_JP", "SHIFT_JIS", {{"\x83\xbf", 224}, {"\x81\x7d", 241}, {"\x93\xfa", '?'}}},
        {"ko_KR", "EUC-KR", {{"\xa5\xe1", 224}, {"\xa1\xbe", 241}}},
    };
    for (const auto& locale : locales) {
        const std::string name = std::string(locale.source) + "." + locale.charmap;
        const TemporaryFolder folder("locales");
        if (!made_locale(folder, locale.source, locale.charmap)) {
            if (programs_required()) ADD_FAILURE() << "localedef cannot make " << name;
            std::cout << "[  SKIPPED ] " << name << ": localedef cannot make it; install locales\n";
            continue;
        }
        PtyProcess p(driver("keys"), {"LOCPATH=" + folder.path(), "LC_ALL=" + name});
        ASSERT_TRUE(p.wait_for_text("ready")) << name;
        int row = 1;
        for (const auto& [bytes, code] : locale.keys) {
            p.send(bytes);
            ASSERT_TRUE(p.wait_for([&] { return !p.screen().row(row).empty(); })) << name;
            EXPECT_EQ(p.screen().row(row++), std::to_string(code)) << name << ", " << code;
        }
        // One key each: nothing more came.
        std::this_thread::sleep_for(milliseconds(80));
        p.drain();
        EXPECT_TRUE(p.screen().row(row).empty()) << name << ": " << p.screen().row(row);
        p.send("q");
        EXPECT_EQ(p.wait_exit().code, 0) << name;
    }
}

TEST(Terminal, ADumbTerminalGetsNoEscapeSequences) {
    PtyProcess p(driver("screen"), {"TERM=dumb"});
    ASSERT_TRUE(p.wait_for_text("CR"));
    p.send("x");
    EXPECT_EQ(p.wait_exit().code, 0);
    EXPECT_EQ(p.output().find('\x1b'), std::string::npos);
}

TEST(Terminal, TheTerminalDatabaseNamesTheKeysAndTheClear) {
    // A VT52 sends Esc A for Up, which elsewhere is Alt+A, and clears with Esc H Esc J.
    PtyProcess p(driver("keys"), {"TERM=vt52"});
    ASSERT_TRUE(p.wait_for_text("ready"));
    p.send(
        "\x1b"
        "A");
    ASSERT_TRUE(p.wait_for([&] { return p.screen().row(2) == "72"; }));
    EXPECT_EQ(p.screen().row(1), "0");
    p.send("q");
    EXPECT_EQ(p.wait_exit().code, 0);
    PtyProcess screen(driver("screen"), {"TERM=vt52"});
    ASSERT_TRUE(screen.wait_for_text("CR"));
    EXPECT_NE(screen.output().find("\x1bH\x1bJ"), std::string::npos);
    EXPECT_EQ(screen.output().find("\x1b[2J"), std::string::npos);
    screen.send("x");
    screen.wait_exit();
}

// Function keys by the terminal database of each terminal: xterm numbers F13 .. F24 as
// Shift+F1 .. F12, the Linux console and rxvt count Shift+F3 .. F10 as F13 .. F20.
TEST(Terminal, FunctionKeysAsEachTerminalNumbersThem) {
    const struct {
        const char* term;
        std::vector<std::pair<std::string, std::vector<int>>> keys;
    } terminals[] = {
        {"linux",
         {{"\x1b[[A", {0, 59}},     // F1
          {"\x1b[23~", {0, 133}},   // F11, and Shift+F1 too
          {"\x1b[25~", {0, 86}},    // Shift+F3
          {"\x1b[34~", {0, 93}}}},  // Shift+F10
        {"rxvt-unicode",
         {{"\x1b[25~", {0, 86}},
          {"\x1b[34~", {0, 93}},
          {"\x1b[23$", {0, 135}},   // Shift+F11
          {"\x1b[13^", {0, 96}}}},  // Ctrl+F3
        {"rxvt", {{"\x1b[25~", {0, 86}}, {"\x1b[23$", {0, 135}}, {"\x1b[13^", {0, 96}}}},
        {"xterm",
         {{"\x1b[1;2R", {0, 86}},     // Shift+F3
          {"\x1b[15;5~", {0, 98}},    // Ctrl+F5
          {"\x1b[1;3P", {0, 104}}}},  // Alt+F1
    };
    for (const auto& terminal : terminals) {
        PtyProcess p(driver("keys"), {std::string("TERM=") + terminal.term});
        ASSERT_TRUE(p.wait_for_text("ready")) << terminal.term;
        int row = 1;
        for (const auto& [bytes, codes] : terminal.keys) {
            p.send(bytes);
            for (int code : codes) {
                ASSERT_TRUE(p.wait_for([&] { return !p.screen().row(row).empty(); }))
                    << terminal.term << " " << bytes.substr(1);
                EXPECT_EQ(p.screen().row(row++), std::to_string(code))
                    << terminal.term << " " << bytes.substr(1);
            }
        }
        p.send("q");
        EXPECT_EQ(p.wait_exit().code, 0);
    }
}

TEST(Terminal, OutputToAFileHasLinesEndedByLfAndNoEscapes) {
    const TemporaryFolder folder("console-output");
    const std::string file = folder.file("output");
    PtyProcess p({"/bin/sh", "-c", std::string("exec ") + CONSOLE_DRIVER + " screen > " + file});
    ASSERT_TRUE(p.wait_for([&] { return keywise(p.mode()); }, "the console to take the terminal"));
    p.send("x");
    EXPECT_EQ(p.wait_exit().code, 0);
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find('\x1b'), std::string::npos);
    EXPECT_NE(text.str().find("gone after the clear\nbellless\nback\bX\n"), std::string::npos)
        << text.str();
}

}  // namespace

namespace {

using namespace testing_support;

struct Emulator {
    const char* program;  // as installed
    // What it sends of the keys below that differs from the PC codes: rxvt sends Shift+F1
    // as F11.
    std::vector<int> shift_f1;
};

void PrintTo(const Emulator& emulator, std::ostream* os) {
    *os << emulator.program;
}

class Terminal : public ::testing::TestWithParam<Emulator> {};

// Real key presses (XTEST, as a keyboard makes them) into a terminal emulator running the
// console: each key reaches ReadKey with the PC keyboard's code.
TEST_P(Terminal, RealKeysReachTheConsoleWithThePcKeyboardsCodes) {
    const auto& emulator = GetParam();
    REQUIRE_PROGRAMS("Xvfb", "xdotool", emulator.program);
    Xvfb server(1024, 768);
    ASSERT_TRUE(server.running());
    const TemporaryFolder folder(std::string("keys-") + emulator.program);
    const std::string log = folder.file("log");
    const std::string display = "DISPLAY=" + server.display();
    PtyProcess terminal(
        {"/bin/sh", "-c",
         std::string("exec ") + emulator.program + " -e " + CONSOLE_DRIVER + " keys " + log},
        {display});
    // The driver opens its log once it has taken the terminal.
    ASSERT_TRUE(wait_patiently([&] { return static_cast<bool>(std::ifstream(log)); },
                               every(milliseconds(50)), "the console's log",
                               [&] { return emulator.program + std::string(" did not start it"); },
                               Where{}));
    const struct {
        const char* key;
        std::vector<int> codes;
    } keys[] = {
        {"KP_Home", {0, 71}},      {"KP_Begin", {0, 76}},
        {"Num_Lock", {}},          {"KP_7", {'7'}},
        {"KP_5", {'5'}},           {"Num_Lock", {}},
        {"Up", {0, 72}},           {"ctrl+Up", {0, 141}},
        {"alt+Up", {0, 152}},      {"Delete", {0, 83}},
        {"ctrl+Delete", {0, 147}}, {"Insert", {0, 82}},
        {"Home", {0, 71}},         {"ctrl+End", {0, 117}},
        {"F1", {0, 59}},           {"shift+F1", emulator.shift_f1},
        {"shift+F3", {0, 86}},     {"shift+F10", {0, 93}},
        {"ctrl+F5", {0, 98}},      {"F12", {0, 134}},
        {"alt+x", {0, 45}},        {"Escape", {27}},
        {"ctrl+2", {0, 3}},        {"ctrl+j", {10}},
        {"BackSpace", {8}},        {"Return", {13}},
    };
    std::string expected;
    for (const auto& k : keys) {
        ASSERT_TRUE(xdotool(server.display(), std::string("mousemove 100 100 key ") + k.key));
        std::this_thread::sleep_for(milliseconds(120));
        for (int code : k.codes) expected += std::to_string(code) + " ";
    }
    std::string got;
    const auto logged = [&] {
        std::stringstream text;
        text << std::ifstream(log).rdbuf();
        return got = text.str();
    };
    EXPECT_TRUE(wait_patiently([&] { return logged().size() >= expected.size(); },
                               every(milliseconds(50)), "the codes of every key",
                               [&] { return "the log holds " + got; }, Where{}));
    EXPECT_EQ(logged(), expected);
    xdotool(server.display(), "key q");
}

INSTANTIATE_TEST_SUITE_P(Emulators, Terminal,
                         ::testing::Values(Emulator{"xterm", {0, 84}}, Emulator{"urxvt", {0, 133}},
                                           Emulator{"st", {0, 84}}),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
