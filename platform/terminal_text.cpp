#include "platform/terminal_text.h"

#include <cstdint>

#include "platform/cp437.h"

namespace traktory {

std::string terminal_text(std::string_view text, bool to_terminal) {
    std::string out;
    out.reserve(text.size() + 2);
    char previous = 0;
    for (char ch : text) {
        const auto c = static_cast<std::uint8_t>(ch);
        if (c == 7) continue;
        if (c == 8 || c == 13) {
            out += ch;
        } else if (c == 10) {
            // After a CR the column is 0 already, so a plain newline does, even where the
            // terminal adds a CR of its own.
            out += to_terminal && previous != 13 ? "\x1b"
                                                   "D"
                                                 : "\n";
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += cp437_to_utf8(c);
        }
        previous = ch;
    }
    return out;
}

}  // namespace traktory
