// The keys typed into the window, as xkbcommon and X11 name them, in the PC keyboard's
// vocabulary the terminal's decoder gives.

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "graph/internal/keysym_keys.h"

namespace {

using traktory::Key;
using traktory::pc_key_of;

// Each row gives pc_key_of the keysym, the character typed with it and the three modifiers, and
// expects one key or none. Neither the keysym nor the character settles the answer alone: Ctrl+A
// still has the keysym of a but comes with character 1, while F1 becomes 59 or, with shift held,
// 84.
TEST(WaylandKeys, AreThePcKeysTheTerminalGives) {
    // A character of 0 marks a key that types nothing, and an empty key means the press must give
    // no key at all. U+00E9 is expected as 0x82, its place in code page 437; the euro sign has no
    // place there, so its row expects none.
    const struct {
        const char* name = "";
        std::uint32_t keysym = 0;
        char32_t character = 0;
        bool shift = false, ctrl = false, alt = false;
        std::optional<Key> key;
    } cases[] = {
        {"a", XKB_KEY_a, U'a', false, false, false, Key::character('a')},
        {"A", XKB_KEY_A, U'A', true, false, false, Key::character('A')},
        {"9", XKB_KEY_9, U'9', false, false, false, Key::character('9')},
        {"Ctrl+A", XKB_KEY_a, 1, false, true, false, Key::character(1)},
        {"Alt+X", XKB_KEY_x, U'x', false, false, true, Key::special(45)},
        {"Enter", XKB_KEY_Return, U'\r', false, false, false, Key::character(13)},
        {"keypad Enter", XKB_KEY_KP_Enter, U'\r', false, false, false, Key::character(13)},
        {"Backspace", XKB_KEY_BackSpace, 8, false, false, false, Key::character(8)},
        {"Esc", XKB_KEY_Escape, 27, false, false, false, Key::character(27)},
        {"Up", XKB_KEY_Up, 0, false, false, false, Key::special(72)},
        {"Ctrl+Left", XKB_KEY_Left, 0, false, true, false, Key::special(115)},
        {"keypad Home", XKB_KEY_KP_Home, 0, false, false, false, Key::special(71)},
        {"F1", XKB_KEY_F1, 0, false, false, false, Key::special(59)},
        {"Shift+F1", XKB_KEY_F1, 0, true, false, false, Key::special(84)},
        {"F12", XKB_KEY_F12, 0, false, false, false, Key::special(134)},
        {"Shift+Tab", XKB_KEY_ISO_Left_Tab, 0, true, false, false, Key::special(15)},
        {"e acute", XKB_KEY_eacute, U'\u00e9', false, false, false, Key::character(0x82)},
        {"Shift alone", XKB_KEY_Shift_L, 0, true, false, false, std::nullopt},
        {"a character outside code page 437", XKB_KEY_EuroSign, U'\u20ac', false, false, false,
         std::nullopt},
    };
    // EXPECT lets the remaining rows run after one fails.
    for (const auto& c : cases)
        EXPECT_EQ(pc_key_of(c.keysym, c.character, c.shift, c.ctrl, c.alt), c.key) << c.name;
}

}  // namespace
