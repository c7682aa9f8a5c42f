#pragma once

// A key pressed in the window, named by its keysym as X11 and xkbcommon both give it (the
// same numbers), in the PC keyboard's vocabulary that the terminal's decoder gives.

#include <cstdint>
#include <optional>

#include "keys/keys.h"

namespace traktory {

// The key a press gives, from its keysym, the character it types with the modifiers held (0
// for none), and the modifiers; nothing for a key without a code (a modifier key).
std::optional<Key> pc_key_of(std::uint32_t keysym, char32_t character, bool shift, bool ctrl,
                             bool alt);

}  // namespace traktory
