// Any bytes from a terminal decode into keys without reading past them, and a sequence that
// cannot grow any more always decodes.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "keys/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using traktory::DecodeStatus;
    std::span<const std::uint8_t> rest(data, size);
    while (!rest.empty()) {
        // The first byte chooses whether more bytes may follow, as a read that timed out does.
        const bool more_may_follow = rest[0] & 1;
        const auto decoded = traktory::decode_key(rest, more_may_follow);
        if (decoded.consumed > rest.size()) std::abort();
        if (decoded.status == DecodeStatus::incomplete) {
            if (!more_may_follow || decoded.consumed != 0) std::abort();
            const auto final = traktory::decode_key(rest, false);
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
