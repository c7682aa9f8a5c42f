#include "keys/terminal_keys.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "keys/cp437.h"

namespace traktory {
namespace {

constexpr std::uint8_t kEsc = 0x1B;

// Modifier bits of the xterm parameter (value - 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

using namespace pc_key;

// The xterm parameter with Alt added: a key after an Esc of its own was typed with Alt.
int with_alt(int parameter) {
    return ((parameter > 1 ? parameter - 1 : 0) | kAlt) + 1;
}

Key with_modifiers(const PcKey& key, int parameter) {
    const int mods = parameter > 1 ? parameter - 1 : 0;
    return key.with(strongest_modifier(mods & kShift, mods & kCtrl, mods & (kAlt | kMeta)));
}

std::optional<PcKey> tilde_key(int number) {
    switch (number) {
        case 1:
        case 7:
            return kHome;
        case 2:
            return kInsert;
        case 3:
            return kDelete;
        case 4:
        case 8:
            return kEnd;
        case 5:
            return kPageUp;
        case 6:
            return kPageDown;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return pc_key::function(number - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return pc_key::function(number - 11);
        case 23:
        case 24:
            return pc_key::function(number - 12);
        default:
            return std::nullopt;
    }
}

// The key of a final byte shared by CSI and SS3 sequences: cursor keys and F1 .. F4.
std::optional<PcKey> letter_key(std::uint8_t final) {
    switch (final) {
        case 'A':
            return kUp;
        case 'B':
            return kDown;
        case 'C':
            return kRight;
        case 'D':
            return kLeft;
        case 'H':
            return kHome;
        case 'F':
            return kEnd;
        case 'P':
            return pc_key::function(1);
        case 'Q':
            return pc_key::function(2);
        case 'R':
            return pc_key::function(3);
        case 'S':
            return pc_key::function(4);
        case 'Z':
            return kShiftTab;
        case 'E':
            return kCenter;  // the keypad's 5 without Num Lock
        default:
            return std::nullopt;
    }
}

// rxvt's cursor keys: the letters of the others in lower case, with Shift after CSI and
// with Ctrl after SS3.
std::optional<PcKey> rxvt_cursor_key(std::uint8_t final) {
    if (final < 'a' || final > 'd') return std::nullopt;
    return letter_key(static_cast<std::uint8_t>(final - 'a' + 'A'));
}

// The xterm parameter of rxvt's suffixes after a key number: ~ alone, $ Shift, ^ Ctrl,
// @ Ctrl and Shift.
std::optional<int> rxvt_suffix(std::uint8_t final) {
    switch (final) {
        case '~':
            return 1;
        case '$':
            return 1 + kShift;
        case '^':
            return 1 + kCtrl;
        case '@':
            return 1 + kShift + kCtrl;
        default:
            return std::nullopt;
    }
}

// The keypad's digit keys in application mode, as rxvt sends them without Num Lock (with
// Num Lock every terminal sends the digits themselves): the keys printed under the digits.
std::optional<PcKey> keypad_cursor_key(std::uint8_t final) {
    static constexpr PcKey keys[] = {kInsert, kEnd,   kDown, kPageDown, kLeft,
                                     kCenter, kRight, kHome, kUp,       kPageUp};
    if (final >= 'p' && final <= 'y') return keys[final - 'p'];
    if (final == 'n') return kDelete;
    return std::nullopt;
}

// The keypad's other keys in application mode, which send the same with Num Lock or without.
std::optional<std::uint8_t> keypad_character(std::uint8_t final) {
    switch (final) {
        case 'M':
            return 13;
        case 'X':
            return '=';
        case 'j':
            return '*';
        case 'k':
            return '+';
        case 'l':
            return ',';
        case 'm':
            return '-';
        case 'o':
            return '/';
        default:
            return std::nullopt;
    }
}

std::vector<int> parameters(std::span<const std::uint8_t> bytes) {
    std::vector<int> numbers{0};
    for (std::uint8_t b : bytes) {
        if (b == ';') {
            numbers.push_back(0);
        } else if (b >= '0' && b <= '9') {
            numbers.back() = std::min(numbers.back() * 10 + (b - '0'), 9999);
        }
    }
    return numbers;
}

Decoded key(std::size_t consumed, Key k) {
    return {DecodeStatus::key, consumed, k};
}
Decoded ignored(std::size_t consumed) {
    return {DecodeStatus::ignored, consumed, {}};
}
Decoded incomplete() {
    return {DecodeStatus::incomplete, 0, {}};
}

// Alt with the character after Esc, or a lone Esc followed by a key of its own.
Decoded alt_with(std::uint8_t c) {
    if (const auto code = alt_code(c)) return key(2, Key::special(*code));
    return key(1, Key::character(kEsc));
}

// ESC [ parameters intermediates final, and the Linux console's ESC [ [ letter.
Decoded decode_csi(std::span<const std::uint8_t> bytes, bool more_may_follow, bool alt) {
    const std::size_t start = alt ? 3 : 2;
    if (bytes.size() > start && bytes[start] == '[') {
        if (bytes.size() == start + 1) return more_may_follow ? incomplete() : alt_with('[');
        const std::uint8_t letter = bytes[start + 1];
        if (letter >= 'A' && letter <= 'E')
            return key(start + 2,
                       with_modifiers(pc_key::function(letter - 'A' + 1), alt ? with_alt(1) : 1));
        return ignored(start + 2);
    }
    std::size_t end = start;
    // rxvt ends a key number with $, which elsewhere would be an intermediate byte.
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F &&
           !(bytes[end] == '$' && end > start))
        ++end;
    if (end == bytes.size()) return more_may_follow ? incomplete() : alt_with('[');
    const std::uint8_t final = bytes[end];
    const std::size_t consumed = end + 1;
    if (final < 0x24 || final > 0x7E || (final > '$' && final < 0x40))
        return ignored(end);  // broken off by another byte
    const auto numbers = parameters(bytes.subspan(start, end - start));
    const int given = numbers.size() > 1 ? numbers[1] : rxvt_suffix(final).value_or(1);
    const int modifier = alt ? with_alt(given) : given;
    if (rxvt_suffix(final)) {
        if (const auto k = tilde_key(numbers[0]))
            return key(consumed, with_modifiers(*k, modifier));
        return ignored(consumed);
    }
    if (const auto k = letter_key(final)) return key(consumed, with_modifiers(*k, modifier));
    if (const auto k = rxvt_cursor_key(final))
        return key(consumed, with_modifiers(*k, alt ? with_alt(1 + kShift) : 1 + kShift));
    return ignored(consumed);
}

// ESC O [modifier] final: cursor keys and F1 .. F4 in application mode, and the keypad.
Decoded decode_ss3(std::span<const std::uint8_t> bytes, bool more_may_follow, bool alt) {
    const std::size_t start = alt ? 3 : 2;
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
    if (end == bytes.size()) return more_may_follow ? incomplete() : alt_with('O');
    const std::uint8_t final = bytes[end];
    const int given = end > start ? parameters(bytes.subspan(start, end - start))[0] : 1;
    const int modifier = alt ? with_alt(given) : given;
    if (const auto k = letter_key(final)) return key(end + 1, with_modifiers(*k, modifier));
    if (const auto k = rxvt_cursor_key(final))
        return key(end + 1, with_modifiers(*k, alt ? with_alt(1 + kCtrl) : 1 + kCtrl));
    if (const auto k = keypad_cursor_key(final)) return key(end + 1, with_modifiers(*k, modifier));
    if (const auto c = keypad_character(final)) return key(end + 1, Key::character(*c));
    return ignored(end + 1);
}

Decoded decode_escape(std::span<const std::uint8_t> bytes, bool more_may_follow) {
    if (bytes.size() == 1) return more_may_follow ? incomplete() : key(1, Key::character(kEsc));
    const std::uint8_t second = bytes[1];
    if (second == '[') return decode_csi(bytes, more_may_follow, false);
    if (second == 'O') return decode_ss3(bytes, more_may_follow, false);
    if (second == kEsc) {
        // Some terminals send Alt with a cursor key as Esc before the key's sequence.
        if (bytes.size() == 2) return more_may_follow ? incomplete() : key(1, Key::character(kEsc));
        if (bytes[2] == '[') return decode_csi(bytes, more_may_follow, true);
        if (bytes[2] == 'O') return decode_ss3(bytes, more_may_follow, true);
        return key(1, Key::character(kEsc));
    }
    return alt_with(second);
}

// A character of several UTF-8 bytes becomes its code-page-437 byte, or '?' without one;
// bytes that are not UTF-8 stay what they are.
Decoded decode_utf8(std::span<const std::uint8_t> bytes, bool more_may_follow) {
    const std::uint8_t lead = bytes[0];
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 1;
    char32_t u = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i == bytes.size()) return more_may_follow ? incomplete() : key(1, Key::character(lead));
        if ((bytes[i] & 0xC0) != 0x80) return key(1, Key::character(lead));
        u = (u << 6) | (bytes[i] & 0x3F);
    }
    if (length == 1) return key(1, Key::character(lead));
    return key(length, Key::character(cp437_from_unicode(u).value_or('?')));
}

// A character of the locale's multibyte set becomes its code-page-437 byte, or '?' without
// one; a byte that is a character alone, or begins none, is taken as the single bytes are.
Decoded decode_multibyte(std::span<const std::uint8_t> bytes, bool more_may_follow,
                         const TerminalKeyboard& keyboard) {
    const auto single = [&] {
        const std::uint8_t b = bytes[0];
        return key(1, Key::character(keyboard.typed ? (*keyboard.typed)[b - 0x80] : b));
    };
    const std::size_t length = character_length(keyboard.multibyte.scheme, bytes);
    if (length == 0) return more_may_follow ? incomplete() : single();
    if (length == 1) return single();
    const std::string_view character(reinterpret_cast<const char*>(bytes.data()), length);
    const auto found = keyboard.multibyte.cp437.find(character);
    return key(length,
               Key::character(found == keyboard.multibyte.cp437.end() ? '?' : found->second));
}

// The longest of the terminal's own sequences that the bytes begin with; incomplete while
// the bytes are the start of a longer one.
std::optional<Decoded> named_sequence(std::span<const std::uint8_t> bytes, bool more_may_follow,
                                      const TerminalKeyboard& keyboard) {
    const std::string_view have(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::optional<Decoded> found;
    bool longer_possible = false;
    for (const auto& [sequence, k] : keyboard.sequences) {
        if (have.starts_with(sequence)) {
            if (!found || found->consumed < sequence.size()) found = key(sequence.size(), k);
        } else if (std::string_view(sequence).starts_with(have)) {
            longer_possible = true;
        }
    }
    if (longer_possible && more_may_follow) return incomplete();
    return found;
}

}  // namespace

Decoded decode_key(std::span<const std::uint8_t> bytes, bool more_may_follow,
                   const TerminalKeyboard& keyboard) {
    if (bytes.empty()) return incomplete();
    const std::uint8_t first = bytes[0];
    if (first == kEsc) {
        if (const auto named = named_sequence(bytes, more_may_follow, keyboard)) return *named;
        return decode_escape(bytes, more_may_follow);
    }
    if (first == 0) return key(1, pc_key::kCtrl2);        // also Ctrl+Space and Ctrl+@
    if (first == 0x7F) return key(1, Key::character(8));  // the Backspace key
    if (first < 0x80) return key(1, Key::character(first));
    if (keyboard.multibyte.scheme != MultibyteScheme::none)
        return decode_multibyte(bytes, more_may_follow, keyboard);
    if (keyboard.typed) return key(1, Key::character((*keyboard.typed)[first - 0x80]));
    return decode_utf8(bytes, more_may_follow);
}

void TerminalInput::add(std::span<const std::uint8_t> bytes, Clock::time_point arrived) {
    for (std::uint8_t b : bytes) bytes_.emplace_back(b, arrived);
}

TerminalInput::Next TerminalInput::next(Clock::time_point now) {
    // No key is longer than this; a long paste is decoded a stretch at a time.
    constexpr std::size_t kLongestKey = 64;
    for (;;) {
        if (bytes_.empty()) return {};
        std::vector<std::uint8_t> run{bytes_[0].first};
        std::size_t end = 1;
        while (end < bytes_.size() && end < kLongestKey &&
               bytes_[end].second - bytes_[end - 1].second <= kKeyGap)
            run.push_back(bytes_[end++].first);
        const auto last = bytes_[end - 1].second;
        // At the deadline the key is decided: a byte that comes later is a key of its own.
        const bool more_may_follow = end == bytes_.size() && now - last < kKeyGap;
        const Decoded decoded = decode_key(run, more_may_follow, keyboard_);
        if (decoded.status == DecodeStatus::incomplete) return {std::nullopt, last + kKeyGap};
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<long>(decoded.consumed));
        if (decoded.status == DecodeStatus::key) return {decoded.key, std::nullopt};
    }
}

}  // namespace traktory
