/*
 * Turns a character into its Alt code by its place in a keyboard row, with a switch for the few
 * keys outside the rows.
 */
#include "keys/keys.h"

#include <string_view>

namespace traktory {

std::optional<std::uint8_t> alt_code(std::uint8_t c) {
    static constexpr std::string_view rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                                "zxcvbnm,./"};
    static constexpr std::uint8_t first[] = {120, 16, 30, 44};
    if (c >= 'A' && c <= 'Z') c = static_cast<std::uint8_t>(c - 'A' + 'a');
    for (int r = 0; r < 4; ++r) {
        const auto at = rows[r].find(static_cast<char>(c));
        // Codes run on along a row: 'S' is folded to 's', column 1 of the row that starts at 30,
        // which gives 31.
        if (at != std::string_view::npos) return static_cast<std::uint8_t>(first[r] + at);
    }
    switch (c) {
        case '\\':
            return 43;
        case 8:
        case 0x7F:
            return 14;
        case 9:
            return 165;
        case 13:
            return 28;
        default:
            return std::nullopt;
    }
}

}  // namespace traktory
