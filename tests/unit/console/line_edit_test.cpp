/*
 * Checks the line editor by feeding it keys one at a time and comparing the line it holds, its
 * cursor and the bytes it echoes. The table covers editing that does not end the line; the tests
 * after it cover the keys that do, and the limit on length. The echo matters as much as the line,
 * since it is what moves the cursor and redraws the text on the screen.
 */
#include "console/internal/line_edit.h"

#include <gtest/gtest.h>

#include <vector>

namespace traktory {
namespace {

const Key kLeft = pc_key::kLeft.with(Modifier::none);
const Key kRight = pc_key::kRight.with(Modifier::none);
const Key kHome = pc_key::kHome.with(Modifier::none);
const Key kEnd = pc_key::kEnd.with(Modifier::none);
const Key kBackspace = Key::character(8);
const Key kEsc = Key::character(27);
// Control with a letter gives the letter's place in the alphabet, and Y is the 25th.
const Key kCtrlY = Key::character(25);
const Key kEnter = Key::character(13);

std::vector<Key> typed(const std::string& text) {
    std::vector<Key> keys;
    // Without the cast, a byte above 127 would be negative where char is signed.
    for (char c : text) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return keys;
}

struct EditCase {
    const char* name;
    // The groups only let typed text and single keys stand side by side; they are fed as one run
    // of keys.
    std::vector<std::vector<Key>> keys;
    std::string line;
    std::size_t cursor;
    // Left is echoed as a backspace, and right by sending the character under the cursor again:
    // "abc", home, right gives abc, three backspaces and an a.
    std::string echo;
};

// Esc after "abc" and one left: the cursor is at 2, so two more backspaces reach the start, three
// spaces blank the text and three backspaces return. The row shows three backspaces before the
// spaces because the first is the left key's.
const EditCase kEdits[] = {
    {"typing", {typed("abc")}, "abc", 3, "abc"},
    {"backspace at the end", {typed("abc"), {kBackspace}}, "ab", 2, "abc\b \b"},
    {"backspace on an empty line", {{kBackspace}}, "", 0, ""},
    {"backspace away from the end does nothing",
     {typed("abc"), {kLeft, kBackspace}},
     "abc",
     2,
     "abc\b"},
    {"left then type overwrites", {typed("abc"), {kLeft, kLeft}, typed("X")}, "aXc", 2, "abc\b\bX"},
    {"home then type", {typed("abc"), {kHome}, typed("Z")}, "Zbc", 1, "abc\b\b\bZ"},
    {"end after home", {typed("abc"), {kHome, kEnd}}, "abc", 3, "abc\b\b\babc"},
    {"right re-shows the character", {typed("abc"), {kHome, kRight}}, "abc", 1, "abc\b\b\ba"},
    {"right at the end does nothing", {typed("ab"), {kRight}}, "ab", 2, "ab"},
    {"left at the start does nothing", {{kLeft}}, "", 0, ""},
    {"esc erases the line", {typed("abc"), {kLeft, kEsc}}, "", 0, "abc\b\b\b   \b\b\b"},
    {"ctrl y erases the line", {typed("ab"), {kCtrlY}}, "", 0, "ab\b\b  \b\b"},
    {"other extended keys are ignored",
     {typed("a"), {Key::special(72), Key::special(59)}},
     "a",
     1,
     "a"},
    {"control characters are stored", {typed("\x01\x09")}, "\x01\x09", 2, "\x01\x09"},
};

TEST(LineEdit, EditsAsTheKeysSay) {
    for (const auto& c : kEdits) {
        LineEditor editor;
        std::string echo;
        for (const auto& group : c.keys)
            for (const Key& key : group) {
                const auto step = editor.feed(key);
                // No row holds a key that ends the line.
                EXPECT_FALSE(step.done) << c.name;
                echo += step.echo;
            }
        EXPECT_EQ(editor.line(), c.line) << c.name;
        EXPECT_EQ(editor.cursor(), c.cursor) << c.name;
        EXPECT_EQ(echo, c.echo) << c.name;
    }
}

TEST(LineEdit, EnterEndsTheLineWithCrLf) {
    // An editor made without an argument ends the line at CR (13) and at LF (10) alike, and stores
    // neither.
    for (const Key end : {kEnter, Key::character(10)}) {
        LineEditor editor;
        editor.feed(Key::character('x'));
        const auto step = editor.feed(end);
        EXPECT_TRUE(step.done);
        EXPECT_EQ(step.echo, "\r\n");
        EXPECT_EQ(editor.line(), "x");
    }
}

TEST(LineEdit, FromATerminalCtrlJIsACharacterOfTheLine) {
    // With kEnterEnds only CR ends the line, so the LF is stored as any other character.
    LineEditor editor(LineEditor::kEnterEnds);
    for (const Key k : typed("a\nb")) EXPECT_FALSE(editor.feed(k).done);
    EXPECT_EQ(editor.line(), "a\nb");
    EXPECT_TRUE(editor.feed(kEnter).done);
}

TEST(LineEdit, StoresAtMost254CharactersButStillOverwrites) {
    LineEditor editor;
    std::string echo;
    // The last 46 of the 300 are dropped and echo nothing, so the screen shows no character the
    // line lacks.
    for (int i = 0; i < 300; ++i) echo += editor.feed(Key::character('a' + i % 26)).echo;
    EXPECT_EQ(editor.line().size(), 254u);
    EXPECT_EQ(echo.size(), 254u);
    // Left moves the cursor from 254 to 253, where "!" replaces the last character and brings it
    // back to 254. There "?" would have to lengthen the full line, so it is refused without an
    // echo.
    EXPECT_EQ(editor.feed(kLeft).echo, "\b");
    EXPECT_EQ(editor.feed(Key::character('!')).echo, "!");
    EXPECT_EQ(editor.line().back(), '!');
    EXPECT_EQ(editor.feed(Key::character('?')).echo, "");
}

}  // namespace
}  // namespace traktory
