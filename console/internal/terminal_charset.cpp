/*
 * Builds the tables that carry characters between code page 437 and the terminal's set. UTF-8
 * takes the defaults; a set of single bytes gets glyphs for output and typed for input, both
 * filled through the caller's conversions before the function returns.
 */
#include "console/internal/terminal_charset.h"

#include "keys/cp437.h"

namespace traktory {

TerminalCharset utf8_charset() {
    return {};
}

TerminalCharset single_byte_charset(
    const std::function<std::optional<std::uint8_t>(char32_t)>& to_byte,
    const std::function<std::optional<char32_t>(std::uint8_t)>& from_byte,
    const std::function<std::string(char32_t)>& stand_in) {
    TerminalCharset charset;
    charset.utf8 = false;
    for (int c = 0; c < 256; ++c) {
        const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(c));
        // Controls, C1 controls included, would act instead of showing.
        const auto byte = to_byte(u);
        if (byte && (*byte >= 0xA0 || (*byte >= 0x20 && *byte < 0x7F))) {
            charset.glyphs[c] = std::string(1, static_cast<char>(*byte));
            continue;
        }
        std::string ascii = stand_in(u);
        const bool printable =
            !ascii.empty() && ascii.find_first_not_of(
                                  " !\"#$%&'()*+,-./0123456789:;<=>?@"
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                  "abcdefghijklmnopqrstuvwxyz{|}~") == std::string::npos;
        charset.glyphs[c] = printable ? ascii : "?";
    }
    for (int b = 128; b < 256; ++b) {
        // Byte 0xE9 (233) fills typed[105]; a character that code page 437 lacks is typed as '?'.
        const auto u = from_byte(static_cast<std::uint8_t>(b));
        // A byte that is no character of the set stays what it is.
        charset.typed[b - 128] =
            u ? cp437_from_unicode(*u).value_or('?') : static_cast<std::uint8_t>(b);
    }
    return charset;
}

}  // namespace traktory
