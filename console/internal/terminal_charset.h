#pragma once

// How console text and typed bytes meet the terminal's character set: UTF-8, or a set of
// single bytes (ISO 8859-1 and its kin, or plain ASCII in the C locale), or an East Asian
// multibyte set written as ASCII and read as its characters. Pure: the conversions of single
// characters come from outside.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "keys/multibyte.h"

namespace traktory {

struct TerminalCharset {
    bool utf8 = true;
    // For a set of single bytes: what shows each code-page-437 byte that is not printable
    // ASCII; a byte of the set, or an ASCII stand-in where the set has no such character.
    std::array<std::string, 256> glyphs;
    // For a set of single bytes: the code-page-437 byte of each typed byte above 127.
    std::array<std::uint8_t, 128> typed{};
    // For a multibyte set: how its characters are built, and the code-page-437 byte of those
    // of several bytes that the code page has. Its single bytes are as above.
    MultibyteCharset multibyte;
};

TerminalCharset utf8_charset();

// A set of single bytes. to_byte: the set's byte of a Unicode character, if it has one;
// from_byte: the Unicode character of a byte of the set; stand_in: plain ASCII for a
// character the set does not have (may be empty).
TerminalCharset single_byte_charset(
    const std::function<std::optional<std::uint8_t>(char32_t)>& to_byte,
    const std::function<std::optional<char32_t>(std::uint8_t)>& from_byte,
    const std::function<std::string(char32_t)>& stand_in);

}  // namespace traktory
