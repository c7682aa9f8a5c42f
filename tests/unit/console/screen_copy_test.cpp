#include "console/internal/screen_copy.h"

#include <gtest/gtest.h>

#include "console/internal/terminal_text.h"
#include "tests/support/screen.h"
#include "tests/support/shown_texts.h"

namespace traktory {
namespace {

using testing_support::kWrongChoice;
using testing_support::Screen;

// A set of single bytes whose box-drawing glyphs are ASCII stand-ins of one or two cells.
TerminalCharset ascii_with_stand_ins() {
    return single_byte_charset(
        [](char32_t u) -> std::optional<std::uint8_t> {
            if (u < 128) return static_cast<std::uint8_t>(u);
            return std::nullopt;
        },
        [](std::uint8_t) -> std::optional<char32_t> { return std::nullopt; },
        [](char32_t u) -> std::string { return u == 0x2550   ? "=="
                                               : u == 0x2554 ? "+"
                                                             : ""; });
}

// What the text shows, and what the copy shows again on a cleared screen, are the same
// cells with the cursor in the same place, and go on the same: one more glyph lands alike
// (it would not where only one of them waits to wrap), and so does one more BS.
void expect_shown_again(const std::string& name, const std::string& text,
                        const TerminalCharset& charset, ScreenSize size,
                        Screen::Backspace backspace) {
    Screen shown(size.rows, size.columns, backspace), again(size.rows, size.columns, backspace);
    shown.feed(terminal_text(text, charset, true, true));
    ScreenCopy copy;
    copy.write(text, charset, size);
    again.feed("\x1b[H\x1b[2J" + copy.redraw());
    const std::string on = backspace == Screen::stops_at_the_edge ? " (xterm)" : " (tmux)";
    EXPECT_EQ(again.rows(), shown.rows()) << name << on;
    EXPECT_EQ(again.cursor_row(), shown.cursor_row()) << name << on;
    EXPECT_EQ(again.cursor_col(), shown.cursor_col()) << name << on;
    for (const char* more : {"Z", "\b"}) {
        shown.feed(more);
        again.feed(more);
        EXPECT_EQ(again.rows(), shown.rows()) << name << on << ", then " << more;
        EXPECT_EQ(again.cursor_col(), shown.cursor_col()) << name << on << ", then " << more;
    }
}

TEST(ScreenCopy, ShowsAgainWhatTheTextShowed) {
    const std::string full_line(254, 'a');
    std::string home_and_end;
    for (int i = 0; i < 50; ++i) home_and_end += std::string(254, '\b') + full_line;
    std::string menu_and_wrong_choice;
    for (const char* line : testing_support::kMenu)
        menu_and_wrong_choice.append(line).append("\r\n");
    menu_and_wrong_choice.append(kWrongChoice).append("\r\n");
    std::string many_lines;
    for (int i = 0; i < 40; ++i) many_lines += "line " + std::to_string(i) + "\r\n";
    const struct {
        const char* name;
        std::string text;
        ScreenSize size;
        // BS goes back over a wrap: what tmux shows, and the copy with it, is not what xterm
        // shows, whose BS stops at the edge.
        bool back_over_a_wrap = false;
        TerminalCharset charset = utf8_charset();
    } cases[] = {
        {"the menu and a line begun", menu_and_wrong_choice + "ab", {24, 80}},
        {"Home and End in a line, again and again",
         kWrongChoice + std::string("\r\n") + std::string(60, 'a') +
             [] {
                 std::string keys;
                 for (int i = 0; i < 50; ++i) keys += std::string(60, '\b') + std::string(60, 'a');
                 return keys;
             }() +
             std::string(20, '\b'),
         {24, 80}},
        {"a full line, Home and End, again and again", full_line + home_and_end, {24, 80}, true},
        {"Home in a full line, and a character over its first",
         full_line + std::string(254, '\b') + "Z",
         {24, 80},
         true},
        {"more lines than rows", many_lines + "last", {24, 80}},
        {"a row filled to the edge, then CR LF", std::string(80, 'x') + "\r\nnext", {24, 80}},
        {"a row filled to the edge: the cursor waits on its last column",
         std::string(80, 'x'),
         {24, 80}},
        {"the edge, then BS", std::string(80, 'x') + "\b", {24, 80}},
        {"the edge, then BS and a glyph", std::string(80, 'x') + "\by", {24, 80}},
        {"the edge of a second row, then BS twice", std::string(160, 'x') + "\b\b", {24, 80}},
        {"a wrapped row on the bottom row scrolls", many_lines + std::string(100, 'w'), {24, 80}},
        {"a line taller than the screen", std::string(24 * 80 + 100, 'w') + "\b\b\b!", {24, 80}},
        {"CR in a wrapped line goes to its row's start", std::string(100, 'c') + "\rR", {24, 80}},
        {"LF alone keeps the column", "ab\ncd\n\nef", {24, 80}},
        {"LF alone at the edge", std::string(80, 'e') + "\nf", {24, 80}},
        {"CR and overwriting", "abcdef\rXY\r\nnext", {24, 80}},
        {"glyphs of code page 437", "\xc9\xcd\xbb \x01\x02 caf\x82", {24, 80}},
        {"BEL shows nothing",
         "a\x07"
         "b",
         {24, 80}},
        {"stand-ins of two cells",
         "\xc9\xcd\xcd|\xcd\b\b\bq",
         {24, 80},
         false,
         ascii_with_stand_ins()},
        {"a small terminal", many_lines + std::string(30, 'n') + "\b\b\bk", {5, 12}, true},
    };
    for (const auto& c : cases) {
        expect_shown_again(c.name, c.text, c.charset, c.size, Screen::goes_back_over_a_wrap);
        if (!c.back_over_a_wrap)
            expect_shown_again(c.name, c.text, c.charset, c.size, Screen::stops_at_the_edge);
    }
}

TEST(ScreenCopy, KeepsNoMoreThanTheScreenHolds) {
    const ScreenSize size{24, 80};
    ScreenCopy copy;
    const std::string full_line(254, 'a');
    copy.write(full_line, utf8_charset(), size);
    // 10,000 Home and End keys in a full line: 5 MB of echo.
    for (int i = 0; i < 10000; ++i)
        copy.write(std::string(254, '\b') + full_line, utf8_charset(), size);
    EXPECT_LE(copy.redraw().size(), 24u * (80 + 2) + 80);
}

TEST(ScreenCopy, AClearForgetsEverything) {
    ScreenCopy copy;
    copy.write("gone\r\ngone too", utf8_charset(), {});
    copy.clear();
    EXPECT_EQ(copy.redraw(), "");
    copy.write("kept", utf8_charset(), {});
    EXPECT_EQ(copy.redraw(), "kept");
}

// Lines are kept whole, for the terminal to wrap them at the width it has when they are
// shown again; of those that no longer fit, only the cursor's stays.
TEST(ScreenCopy, ATerminalOfAnotherSizeWrapsTheLinesAgain) {
    ScreenCopy copy;
    copy.write("0123456789\r\nrow two", utf8_charset(), {24, 80});
    copy.write("", utf8_charset(), {24, 5});
    EXPECT_EQ(copy.redraw(), "0123456789\r\nrow two");
    copy.write("", utf8_charset(), {2, 5});
    EXPECT_EQ(copy.redraw(), "row two");
}

}  // namespace
}  // namespace traktory
