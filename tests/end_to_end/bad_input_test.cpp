// Whatever the keyboard sends at the menu and into a line: wrong keys and what the line
// read after them echoes, every byte, every escape sequence, a long paste.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "graph/graph.h"
#include "keys/cp437.h"
#include "tests/support/key_table.h"
#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

TEST(BadInput, WrongKeysAskForALine) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    auto& t = program.terminal();
    const struct {
        std::string key;
        std::string echo;
    } keys[] = {{"5", ""}, {"x", ""}, {"\r", ""}, {"\x1b[A", "H"}, {"\x1bOP", ";"}};
    for (const auto& k : keys) {
        t.send(k.key);
        ASSERT_TRUE(t.wait_for([&] { return t.screen().row(6) == "Nespravna volba"; }));
        ASSERT_TRUE(t.wait_for([&] { return t.screen().row(7) == k.echo; }));
        t.send("ab");
        ASSERT_TRUE(t.wait_for([&] { return t.screen().row(7) == k.echo + "ab"; }));
        t.send("\r");
        ASSERT_TRUE(program.wait_for_menu());
    }
}

TEST(BadInput, EveryByteAtTheMenu) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    for (int b = 0; b < 256; ++b) {
        // Menu keys act; the signal keys end or stop the program, as the terminal's keys do.
        if (std::string("12349").find(static_cast<char>(b)) != std::string::npos && b != 0)
            continue;
        if (b == 3 || b == 0x1A || b == 0x1C) continue;
        // NUL is the PC keyboard's Ctrl+2: 0, then 3 as the line's first character.
        const std::string echo = b == 0 ? traktory::cp437_to_utf8(3) : "";
        ASSERT_TRUE(program.answers_wrong_key(std::string(1, static_cast<char>(b)), echo)) << b;
    }
    EXPECT_TRUE(program.shows(offscreen(1366, 768, scene)));
    program.terminal().send("9");
    EXPECT_EQ(program.terminal().wait_exit().code, 0);
}

TEST(BadInput, EveryKeySequenceAtTheMenu) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    for (const auto& key : traktory::kKeyTable) {
        // The second half of an extended key is the line's first typed character.
        if (key.codes.size() == 2 && key.codes[0] == 0) {
            ASSERT_TRUE(program.answers_wrong_key(
                key.bytes, traktory::cp437_to_utf8(static_cast<std::uint8_t>(key.codes[1]))))
                << key.name;
        } else if (key.codes.size() == 1 && std::string("12349").find(static_cast<char>(
                                                key.codes[0])) == std::string::npos) {
            ASSERT_TRUE(program.answers_wrong_key(key.bytes)) << key.name;
        }
    }
}

TEST(BadInput, LongPasteIntoALine) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    auto& t = program.terminal();
    t.send("5");
    ASSERT_TRUE(t.wait_for([&] { return t.screen().row(6) == "Nespravna volba"; }));
    std::string paste;
    for (int i = 0; i < 10000; ++i) paste += static_cast<char>('a' + i % 26);
    t.send(paste + "\r4");
    // 254 characters stored and echoed, over three full rows of 80 and 14 more.
    ASSERT_TRUE(program.shows(offscreen(1366, 768, [] { ClearDevice(); })));
    ASSERT_TRUE(program.wait_for_menu());
    std::string echoed;
    for (char c : t.output().substr(t.output().find("Nespravna volba") + 17))
        if (c >= 'a' && c <= 'z')
            echoed += c;
        else if (c == '\r')
            break;
    EXPECT_EQ(echoed, paste.substr(0, 254));
}

}  // namespace
