// Any bytes from a terminal decode into keys without reading past them, and a sequence that
// cannot grow any more always decodes; in UTF-8 and in each multibyte set.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "keys/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using traktory::DecodeStatus;
    if (size == 0) return 0;
    // The first byte chooses the character set.
    traktory::TerminalKeyboard keyboard;
    keyboard.multibyte.scheme = static_cast<traktory::MultibyteScheme>(
        data[0] % (static_cast<int>(traktory::MultibyteScheme::shift_jis) + 1));
    std::span<const std::uint8_t> rest(data + 1, size - 1);
    while (!rest.empty()) {
        // The first byte chooses whether more bytes may follow, as a read that timed out does.
        const bool more_may_follow = rest[0] & 1;
        const auto decoded = traktory::decode_key(rest, more_may_follow, keyboard);
        if (decoded.consumed > rest.size()) std::abort();
        if (decoded.status == DecodeStatus::incomplete) {
            if (!more_may_follow || decoded.consumed != 0) std::abort();
            const auto final = traktory::decode_key(rest, false, keyboard);
            if (final.status == DecodeStatus::incomplete || final.consumed == 0) std::abort();
            rest = rest.subspan(final.consumed);
            continue;
        }
        if (decoded.consumed == 0) std::abort();
        if (decoded.status == DecodeStatus::key && decoded.key.extended && decoded.key.code == 0)
            std::abort();
        rest = rest.subspan(decoded.consumed);
    }
    return 0;
}
