#pragma once

// The PC keyboard's vocabulary, shared by the decoders of every console: a key press as
// ReadKey gives it (one character, or 0 and an extended code), the modifiers, the extended
// codes of the keys without a character, and the codes of Alt with a character.

#include <cstdint>
#include <optional>

namespace traktory {

struct Key {
    bool extended = false;
    std::uint8_t code = 0;  // the character, or the extended code

    static constexpr Key character(std::uint8_t c) { return {false, c}; }
    static constexpr Key special(std::uint8_t c) { return {true, c}; }
    bool operator==(const Key&) const = default;
};

enum class Modifier { none, shift, ctrl, alt };

// The one modifier whose code a key takes when several are held: Ctrl, then Alt, then Shift.
constexpr Modifier strongest_modifier(bool shift, bool ctrl, bool alt) {
    if (ctrl) return Modifier::ctrl;
    if (alt) return Modifier::alt;
    if (shift) return Modifier::shift;
    return Modifier::none;
}

// A key without a character: its extended code alone and under each modifier.
struct PcKey {
    std::uint8_t plain, shift, ctrl, alt;

    constexpr Key with(Modifier m) const {
        switch (m) {
            case Modifier::shift:
                return Key::special(shift);
            case Modifier::ctrl:
                return Key::special(ctrl);
            case Modifier::alt:
                return Key::special(alt);
            default:
                return Key::special(plain);
        }
    }
};

namespace pc_key {

constexpr PcKey kUp{72, 72, 141, 152}, kDown{80, 80, 145, 160}, kLeft{75, 75, 115, 155},
    kRight{77, 77, 116, 157}, kHome{71, 71, 119, 151}, kEnd{79, 79, 117, 159},
    kPageUp{73, 73, 132, 153}, kPageDown{81, 81, 118, 161}, kInsert{82, 82, 146, 162},
    kDelete{83, 83, 147, 163}, kShiftTab{15, 15, 15, 15},
    // The keypad's 5 without Num Lock (with Alt it is a digit of a character code).
    kCenter{76, 76, 143, 76};

// The code of Ctrl+2, the key of character 0.
constexpr Key kCtrl2 = Key::special(3);

// F1 .. F12.
constexpr PcKey function(int n) {
    if (n <= 10) {
        const auto i = static_cast<std::uint8_t>(n - 1);
        return {static_cast<std::uint8_t>(59 + i), static_cast<std::uint8_t>(84 + i),
                static_cast<std::uint8_t>(94 + i), static_cast<std::uint8_t>(104 + i)};
    }
    return n == 11 ? PcKey{133, 135, 137, 139} : PcKey{134, 136, 138, 140};
}

}  // namespace pc_key

// The extended code of Alt with a character, after the keys of a US keyboard.
std::optional<std::uint8_t> alt_code(std::uint8_t c);

}  // namespace traktory
