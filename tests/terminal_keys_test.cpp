/*
 * Checks decode_key against a shared table of byte sequences and the key codes they must give. One
 * test decodes each entry to its end; another cuts the entry's first sequence at each inner byte
 * and expects the decoder to ask for more. The flag passed to decode_key tells the two apart:
 * false takes the input as all there is, true lets it wait for the rest.
 */
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include "tests/support/key_table.h"

#include <string>
#include <vector>

namespace traktory {
namespace {

std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// What ReadKey returns for the bytes: each key as its one or two characters.
std::vector<int> read_keys(const std::string& input) {
    std::vector<int> codes;
    std::string rest = input;
    while (!rest.empty()) {
        const Decoded d = decode_key(bytes_of(rest), false);
        EXPECT_GT(d.consumed, 0u);
        // Nothing would be erased below, so the loop would never end.
        if (d.consumed == 0) break;
        if (d.status == DecodeStatus::key) {
            if (d.key.extended) codes.push_back(0);
            codes.push_back(d.key.code);
        }
        rest.erase(0, d.consumed);
    }
    return codes;
}

TEST(DecodeKey, TurnsTerminalSequencesIntoPcKeyCodes) {
    for (const auto& c : kKeyTable) EXPECT_EQ(read_keys(c.bytes), c.codes) << c.name;
}

TEST(DecodeKey, WaitsForTheRestOfASequenceSplitAtAnyByte) {
    for (const auto& c : kKeyTable) {
        const Decoded whole = decode_key(bytes_of(c.bytes), false);
        // A sequence of three bytes is cut after one and after two; a key of one byte has no cut
        // to try.
        for (std::size_t cut = 1; cut < whole.consumed; ++cut) {
            const Decoded part = decode_key(bytes_of(c.bytes.substr(0, cut)), true);
            EXPECT_EQ(part.status, DecodeStatus::incomplete) << c.name << " cut at " << cut;
        }
        const Decoded full = decode_key(bytes_of(c.bytes), true);
        // With true even a whole entry may be left waiting, so the results are compared only where
        // the decoder decided.
        if (full.status != DecodeStatus::incomplete) {
            EXPECT_EQ(full.consumed, whole.consumed) << c.name;
            EXPECT_EQ(full.key, whole.key) << c.name;
        }
    }
}

TEST(DecodeKey, AnEmptyInputIsIncomplete) {
    EXPECT_EQ(decode_key({}, true).status, DecodeStatus::incomplete);
    EXPECT_EQ(decode_key({}, false).status, DecodeStatus::incomplete);
}

}  // namespace
}  // namespace traktory
