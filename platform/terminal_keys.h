#pragma once

// Terminal input to PC key codes: the bytes a terminal sends for one key press become one
// character, or the character 0 followed by the PC keyboard's extended code.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/keys.h"

namespace traktory {

enum class DecodeStatus {
    key,         // a key press was decoded from the first `consumed` bytes
    incomplete,  // the bytes begin a sequence that more bytes may finish
    ignored,     // the first `consumed` bytes are a sequence with no key of its own
};

struct Decoded {
    DecodeStatus status;
    std::size_t consumed = 0;
    Key key;
};

// Decodes the first key press in bytes from a terminal. While more bytes may follow, an
// unfinished sequence is incomplete; once none will, it is decoded as far as it goes
// (a lone Esc is the character 27).
Decoded decode_key(std::span<const std::uint8_t> bytes, bool more_may_follow);

}  // namespace traktory
