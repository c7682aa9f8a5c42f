#include "console/internal/terminal_text.h"

#include <gtest/gtest.h>

#include "console/internal/terminal_charset.h"

namespace traktory {
namespace {

// ISO 8859-1 as iconv gives it: Unicode below 256 is its own byte.
TerminalCharset latin1() {
    return single_byte_charset(
        [](char32_t u) -> std::optional<std::uint8_t> {
            if (u < 256) return static_cast<std::uint8_t>(u);
            return std::nullopt;
        },
        [](std::uint8_t b) -> std::optional<char32_t> { return b; },
        [](char32_t u) -> std::string {
            if (u == 0x2554 || u == 0x2557) return "+";  // box corners
            if (u == 0x2550) return "=";
            return "";
        });
}

// The C locale: ASCII alone, no byte above 127 is a character.
TerminalCharset ascii() {
    return single_byte_charset(
        [](char32_t u) -> std::optional<std::uint8_t> {
            if (u < 128) return static_cast<std::uint8_t>(u);
            return std::nullopt;
        },
        [](std::uint8_t) -> std::optional<char32_t> { return std::nullopt; },
        [](char32_t u) -> std::string { return u == 0xE9 ? "e" : ""; });
}

TEST(TerminalText, ShowsEachGlyphAsTheTerminalsCharacterSetCan) {
    const struct {
        const char* name;
        TerminalCharset charset;
        std::string text, shown;
    } cases[] = {
        {"utf-8", utf8_charset(), "\x01\x82\xc9\xcd\xbb", "\u263a\u00e9\u2554\u2550\u2557"},
        {"latin-1 has e acute", latin1(), "caf\x82", "caf\xe9"},
        {"latin-1 stand-ins and ?", latin1(), "\xc9\xcd\xbb\x01", "+=+?"},
        {"latin-1 cent sign, and house as ?", latin1(), "\x9b\x7f", "\xa2?"},
        {"latin-1 no-break space and degree", latin1(), "\xff\xf8", "\xa0\xb0"},
        {"ascii", ascii(), "caf\x82 \x01", "cafe ?"},
        {"nul is a space", ascii(), std::string("a\0b", 3), "a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminal_text(c.text, c.charset, true, true), c.shown) << c.name;
}

TEST(TerminalText, MovesTheCursorOnlyAsTheTerminalCan) {
    const auto utf8 = utf8_charset();
    // A lone LF becomes ESC D where escapes work, because that moves down without changing the
    // column; CR LF passes through unchanged, and BEL is dropped. The expected string is split
    // after \x1b since a hex escape would otherwise swallow the "D" and "c" that follow it.
    const struct {
        const char* name;
        bool to_terminal, moves_by_escapes;
        std::string text, shown;
    } cases[] = {
        {"terminal", true, true, "a\r\nb\nc\bd\a",
         "a\r\nb\x1b"
         "Dc\bd"},
        {"dumb terminal", true, false, "a\r\nb\nc", "a\r\nb\nc"},
        {"file: lines end with LF", false, false, "menu\r\n1) x\r\n", "menu\n1) x\n"},
        {"file: a lone CR stays", false, false, "cr\rCR\r\n", "cr\rCR\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminal_text(c.text, utf8, c.to_terminal, c.moves_by_escapes), c.shown)
            << c.name;
}

TEST(TerminalText, CharsetNeverSendsAControlForAGlyph) {
    // A set that would put the smiley on a C1 control byte and the heart on a C0 one.
    const auto charset = single_byte_charset(
        [](char32_t u) -> std::optional<std::uint8_t> {
            if (u == 0x263A) return 0x9B;
            if (u == 0x2665) return 0x03;
            if (u < 128) return static_cast<std::uint8_t>(u);
            return std::nullopt;
        },
        [](std::uint8_t) -> std::optional<char32_t> { return std::nullopt; },
        [](char32_t) -> std::string { return "\x1b"; });
    EXPECT_EQ(terminal_text("\x01\x03", charset, true, true), "??");
}

TEST(TerminalText, CharsetReadsTypedBytesAsCodePage437) {
    const auto l = latin1();
    // The typed table covers only the bytes from 0x80 up, hence the offset: 0xE9 is found at index
    // 0x69.
    EXPECT_EQ(l.typed[0xE9 - 0x80], 130);         // e acute
    EXPECT_EQ(l.typed[0xFC - 0x80], 129);         // u umlaut
    EXPECT_EQ(l.typed[0xA4 - 0x80], '?');         // the currency sign is not in code page 437
    EXPECT_EQ(ascii().typed[0xE9 - 0x80], 0xE9);  // not a character: the byte itself
}

}  // namespace
}  // namespace traktory
