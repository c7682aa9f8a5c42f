#include "graph/internal/keysym_keys.h"

#include "keys/cp437.h"

namespace traktory {
namespace {

// The keysyms of the keys that need their own word, as X11 numbers them (xkbcommon took its
// numbers over).
constexpr std::uint32_t kSymISOLeftTab = 0xfe20;
constexpr std::uint32_t kSymBackSpace = 0xff08;
constexpr std::uint32_t kSymTab = 0xff09;
constexpr std::uint32_t kSymReturn = 0xff0d;
constexpr std::uint32_t kSymEscape = 0xff1b;
constexpr std::uint32_t kSymHome = 0xff50;
constexpr std::uint32_t kSymLeft = 0xff51;
constexpr std::uint32_t kSymUp = 0xff52;
constexpr std::uint32_t kSymRight = 0xff53;
constexpr std::uint32_t kSymDown = 0xff54;
constexpr std::uint32_t kSymPrior = 0xff55;
constexpr std::uint32_t kSymNext = 0xff56;
constexpr std::uint32_t kSymEnd = 0xff57;
constexpr std::uint32_t kSymInsert = 0xff63;
constexpr std::uint32_t kSymKPEnter = 0xff8d;
constexpr std::uint32_t kSymKPHome = 0xff95;
constexpr std::uint32_t kSymKPLeft = 0xff96;
constexpr std::uint32_t kSymKPUp = 0xff97;
constexpr std::uint32_t kSymKPRight = 0xff98;
constexpr std::uint32_t kSymKPDown = 0xff99;
constexpr std::uint32_t kSymKPPrior = 0xff9a;
constexpr std::uint32_t kSymKPNext = 0xff9b;
constexpr std::uint32_t kSymKPEnd = 0xff9c;
constexpr std::uint32_t kSymKPBegin = 0xff9d;
constexpr std::uint32_t kSymKPInsert = 0xff9e;
constexpr std::uint32_t kSymKPDelete = 0xff9f;
constexpr std::uint32_t kSymF1 = 0xffbe;
constexpr std::uint32_t kSymF12 = 0xffc9;
constexpr std::uint32_t kSymDelete = 0xffff;

// The keys without a character, as the PC keyboard names them; the keypad's with Num Lock
// off as well.
std::optional<PcKey> named_key(std::uint32_t keysym) {
    using namespace pc_key;
    switch (keysym) {
        case kSymUp:
        case kSymKPUp:
            return kUp;
        case kSymDown:
        case kSymKPDown:
            return kDown;
        case kSymLeft:
        case kSymKPLeft:
            return kLeft;
        case kSymRight:
        case kSymKPRight:
            return kRight;
        case kSymHome:
        case kSymKPHome:
            return kHome;
        case kSymEnd:
        case kSymKPEnd:
            return kEnd;
        case kSymPrior:
        case kSymKPPrior:
            return kPageUp;
        case kSymNext:
        case kSymKPNext:
            return kPageDown;
        case kSymInsert:
        case kSymKPInsert:
            return kInsert;
        case kSymDelete:
        case kSymKPDelete:
            return kDelete;
        case kSymKPBegin:
            return kCenter;
        case kSymISOLeftTab:
            return kShiftTab;
        default:
            if (keysym >= kSymF1 && keysym <= kSymF12)
                return function(static_cast<int>(keysym - kSymF1) + 1);
            return std::nullopt;
    }
}

// The character of the keys whose character a terminal sends in its own way.
std::optional<std::uint8_t> control_character(std::uint32_t keysym) {
    switch (keysym) {
        case kSymReturn:
        case kSymKPEnter:
            return 13;
        case kSymBackSpace:
            return 8;
        case kSymEscape:
            return 27;
        case kSymTab:
            return 9;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<Key> pc_key_of(std::uint32_t keysym, char32_t character, bool shift, bool ctrl,
                             bool alt) {
    const Modifier held = strongest_modifier(shift, ctrl, alt);
    if (keysym == kSymTab && shift) return pc_key::kShiftTab.with(held);
    if (const auto named = named_key(keysym)) return named->with(held);
    std::optional<std::uint8_t> c = control_character(keysym);
    // ASCII as it is, control characters included, as a terminal sends them; the rest in
    // the console's code page, as the terminal's decoder gives them.
    if (!c && character != 0)
        c = character < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(character))
                             : cp437_from_unicode(character);
    if (!c) return std::nullopt;
    if (alt && !ctrl)
        if (const auto code = alt_code(*c)) return Key::special(*code);
    return Key::character(*c);
}

}  // namespace traktory
