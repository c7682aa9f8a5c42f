#pragma once

// Key events of a PC console (key down or up, virtual-key code, character, modifier state)
// to ReadKey's keys: one character, or 0 and the PC keyboard's extended code. Pure, so that
// it is tested anywhere.

#include <cstdint>
#include <optional>

#include "keys/keys.h"

namespace traktory {

struct KeyRecord {
    bool pressed;
    std::uint16_t virtual_key;
    std::uint8_t character;       // in the console's input code page; 0 for none
    std::uint32_t control_state;  // the console's modifier flags
};

// The console's modifier flags.
namespace key_state {
constexpr std::uint32_t kRightAlt = 0x01, kLeftAlt = 0x02, kRightCtrl = 0x04, kLeftCtrl = 0x08,
                        kShift = 0x10, kEnhanced = 0x100;
}

class KeyRecordDecoder {
  public:
    // The key a record gives; nothing for releases, modifier keys and keys without a code,
    // and for keypad digits typed with Alt held, whose number comes when Alt is let go.
    std::optional<Key> feed(const KeyRecord& record);

  private:
    std::optional<int> alt_number_;
};

}  // namespace traktory
