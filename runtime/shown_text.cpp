#include "runtime/shown_text.h"

#include <cstddef>
#include <cstdint>

namespace traktory {
namespace {

// The length of the UTF-8 character the text begins with, if it is a well-formed one that a
// terminal shows: 0 for a byte that begins none, and for the C1 controls (U+0080 .. U+009F).
std::size_t printable_utf8_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    // Too long a form, a surrogate, beyond U+10FFFF, or a C1 control.
    const std::uint8_t second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90) ||
        (lead == 0xC2 && second < 0xA0))
        return 0;
    return length;
}

// The text as shown, with a backslash before each of the bytes named (none for printable).
std::string shown(std::string_view text, std::string_view escaped) {
    std::string out;
    while (!text.empty()) {
        const auto c = static_cast<std::uint8_t>(text[0]);
        std::size_t taken = 1;
        if (escaped.find(static_cast<char>(c)) != std::string_view::npos) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (const std::size_t length = printable_utf8_length(text)) {
            out.append(text.substr(0, length));
            taken = length;
        } else {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
        text.remove_prefix(taken);
    }
    return out;
}

}  // namespace

std::string printable(std::string_view text) {
    return shown(text, "");
}

std::string quoted(std::string_view text) {
    return '"' + shown(text, "\"\\") + '"';
}

}  // namespace traktory
