#include "console/internal/terminal_text.h"

#include <cstdint>

#include "keys/cp437.h"

namespace traktory {

std::string terminal_text(std::string_view text, const TerminalCharset& charset, bool to_terminal,
                          bool moves_by_escapes) {
    std::string out;
    out.reserve(text.size() + 2);
    char previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const auto c = static_cast<std::uint8_t>(ch);
        if (c == 7) continue;
        if (c == 13 && !to_terminal && i + 1 < text.size() && text[i + 1] == '\n') {
            // CR LF is a line end, which a text file writes as LF.
        } else if (c == 10) {
            // After a CR the column is 0 already, so a plain newline does, even where the
            // terminal adds a CR of its own.
            out += to_terminal && moves_by_escapes && previous != 13 ? "\x1b"
                                                                       "D"
                                                                     : "\n";
        } else if (c == 8 || c == 13 || (c >= 0x20 && c < 0x7F)) {
            // BS and CR act as they are; printable ASCII is the same in every character set.
            out += ch;
        } else {
            out += glyph(c, charset);
        }
        previous = ch;
    }
    return out;
}

std::string glyph(std::uint8_t c, const TerminalCharset& charset) {
    if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
    return charset.utf8 ? cp437_to_utf8(c) : charset.glyphs[c];
}

}  // namespace traktory
