/*
 * Turns console key records into the program's keys, one record at a time. Most records are
 * decided on their own, but digits typed on the keypad with left Alt held gather in alt_number_
 * over several calls and come out as one character when Alt is released. The tests in feed run
 * from the special to the general, and their order matters: a keypad key may be a digit or a
 * cursor key, and the plain character comes last.
 */
#include "keys/key_records.h"

namespace traktory {
namespace {

using namespace key_state;

// Virtual-key codes of the console API.
constexpr std::uint16_t kTab = 0x09, kClear = 0x0C, kShiftKey = 0x10, kControl = 0x11, kMenu = 0x12,
                        kCapital = 0x14, kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24,
                        kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kInsert = 0x2D,
                        kDelete = 0x2E, kLeftWin = 0x5B, kApps = 0x5D, kNumpad0 = 0x60,
                        kNumpad9 = 0x69, kF1 = 0x70, kF12 = 0x7B, kNumLock = 0x90, kScroll = 0x91,
                        kLeftShift = 0xA0, kRightMenu = 0xA5;

bool modifier_key(std::uint16_t vk) {
    return vk == kShiftKey || vk == kControl || vk == kMenu || vk == kCapital || vk == kNumLock ||
           vk == kScroll || (vk >= kLeftShift && vk <= kRightMenu) ||
           (vk >= kLeftWin && vk <= kApps);
}

std::optional<PcKey> cursor_or_function_key(std::uint16_t vk) {
    switch (vk) {
        case kUp:
            return pc_key::kUp;
        case kDown:
            return pc_key::kDown;
        case kLeft:
            return pc_key::kLeft;
        case kRight:
            return pc_key::kRight;
        case kHome:
            return pc_key::kHome;
        case kEnd:
            return pc_key::kEnd;
        case kPrior:
            return pc_key::kPageUp;
        case kNext:
            return pc_key::kPageDown;
        case kInsert:
            return pc_key::kInsert;
        case kDelete:
            return pc_key::kDelete;
        default:
            // F1 (0x70) gives function(1) and F12 (0x7B) gives function(12).
            if (vk >= kF1 && vk <= kF12) return pc_key::function(vk - kF1 + 1);
            return std::nullopt;
    }
}

// The digit of a keypad key: the digit keys with Num Lock on, the cursor keys of the keypad
// (not the separate block, which is "enhanced") with it off.
std::optional<int> keypad_digit(const KeyRecord& r) {
    if (r.virtual_key >= kNumpad0 && r.virtual_key <= kNumpad9) return r.virtual_key - kNumpad0;
    // The numpad codes are tested before this, as they mean digits whatever the flag says. An
    // enhanced arrow is no digit, so with Alt it goes on to be a cursor key.
    if (r.control_state & kEnhanced) return std::nullopt;
    switch (r.virtual_key) {
        case kInsert:
            return 0;
        case kEnd:
            return 1;
        case kDown:
            return 2;
        case kNext:
            return 3;
        case kLeft:
            return 4;
        case kClear:
            return 5;
        case kRight:
            return 6;
        case kHome:
            return 7;
        case kUp:
            return 8;
        case kPrior:
            return 9;
        default:
            return std::nullopt;
    }
}

Modifier modifier_of(std::uint32_t state) {
    // Of the Alt keys only the left one is passed on. Where several modifiers are held,
    // strongest_modifier picks the one that counts.
    return strongest_modifier(state & kShift, state & (kLeftCtrl | kRightCtrl), state & kLeftAlt);
}

}  // namespace

std::optional<Key> KeyRecordDecoder::feed(const KeyRecord& r) {
    if (!r.pressed) {
        // Releases matter only for Alt, and only after at least one digit; other releases give no
        // key.
        if (r.virtual_key != kMenu || !alt_number_) return std::nullopt;
        // The low byte is kept: 300 becomes 300 - 256 = 44, a comma. The number is then cleared,
        // so that the next Alt starts afresh.
        const auto code = static_cast<std::uint8_t>(*alt_number_ & 0xFF);
        alt_number_.reset();
        return Key::character(code);
    }
    // Returns before alt_number_ is touched, so the repeated presses of a held Alt do not disturb
    // a number being typed.
    if (modifier_key(r.virtual_key)) return std::nullopt;
    const bool left_alt = r.control_state & kLeftAlt;
    if (left_alt) {
        if (const auto digit = keypad_digit(r)) {
            // Only the last three digits are kept, which also bounds the value: 1, 2, 3, 4 gives
            // 1, 12, 123, then 1234 % 1000 = 234.
            alt_number_ = (alt_number_.value_or(0) * 10 + *digit) % 1000;
            return std::nullopt;
        }
    }
    // Must follow the keypad digits, or Alt with keypad 4 and Num Lock off would be a left arrow
    // instead of a digit.
    if (const auto key = cursor_or_function_key(r.virtual_key))
        return key->with(modifier_of(r.control_state));
    if (r.virtual_key == kClear) return pc_key::kCenter.with(modifier_of(r.control_state));
    const bool ctrl = r.control_state & (kLeftCtrl | kRightCtrl);
    // This key comes with character 0, which the last test would drop as no key.
    if (r.virtual_key == '2' && ctrl && r.character == 0) return pc_key::kCtrl2;
    // Its character alone would be a plain tab. Shift is already part of kShiftTab, so no modifier
    // is added.
    if (r.virtual_key == kTab && (r.control_state & kShift))
        return pc_key::kShiftTab.with(Modifier::none);
    if (left_alt) {
        // Letters and digits by their key, whatever character Alt made of them.
        const bool letter_or_digit = (r.virtual_key >= 'A' && r.virtual_key <= 'Z') ||
                                     (r.virtual_key >= '0' && r.virtual_key <= '9');
        const auto c = letter_or_digit ? static_cast<std::uint8_t>(r.virtual_key) : r.character;
        // A character that has no Alt code falls through and is returned as itself.
        if (const auto code = alt_code(c)) return Key::special(*code);
    }
    // A press that typed nothing and matched no case above gives no key.
    if (r.character != 0) return Key::character(r.character);
    return std::nullopt;
}

}  // namespace traktory
