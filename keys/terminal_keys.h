#pragma once

// Terminal input to PC key codes: the bytes a terminal sends for one key press become one
// character, or the character 0 followed by the PC keyboard's extended code.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "keys/keys.h"
#include "keys/multibyte.h"

namespace traktory {

enum class DecodeStatus {
    key,         // a key press was decoded from the first `consumed` bytes
    incomplete,  // the bytes begin a sequence that more bytes may finish
    ignored,     // the first `consumed` bytes are a sequence with no key of its own
};

struct Decoded {
    DecodeStatus status = DecodeStatus::incomplete;
    std::size_t consumed = 0;
    Key key;
};

// What a terminal sends beyond the built-in sequences of xterm, VT220, rxvt and the Linux
// console: the sequences its entry in the terminal database names, which come first, and in
// a locale whose character set is not UTF-8 the code-page-437 byte of each byte above 127
// taken alone, and of each character of several bytes in a multibyte set.
struct TerminalKeyboard {
    std::vector<std::pair<std::string, Key>> sequences;
    std::optional<std::array<std::uint8_t, 128>> typed;
    MultibyteCharset multibyte;
};

// Decodes the first key press in bytes from a terminal. While more bytes may follow, an
// unfinished sequence is incomplete; once none will, it is decoded as far as it goes
// (a lone Esc is the character 27).
Decoded decode_key(std::span<const std::uint8_t> bytes, bool more_may_follow,
                   const TerminalKeyboard& keyboard = {});

// Bytes from a terminal with the time each arrived, made into keys in order. Bytes that
// arrived more than kKeyGap apart belong to different keys however late they are read:
// an Esc typed alone is Esc, not Alt with the next key.
class TerminalInput {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kKeyGap = std::chrono::milliseconds(50);

    explicit TerminalInput(TerminalKeyboard keyboard = {}) : keyboard_(std::move(keyboard)) {}

    void add(std::span<const std::uint8_t> bytes, Clock::time_point arrived);

    struct Next {
        std::optional<Key> key;
        // Without a key: the moment the key begun is decided, whether more bytes come or
        // not; none when there are no bytes at all.
        std::optional<Clock::time_point> wait_until;
    };
    // The next key that the bytes decide by now.
    Next next(Clock::time_point now);
    // When the oldest byte not yet made a key arrived; none without bytes.
    std::optional<Clock::time_point> first_arrival() const {
        if (bytes_.empty()) return std::nullopt;
        return bytes_.front().second;
    }

  private:
    std::deque<std::pair<std::uint8_t, Clock::time_point>> bytes_;
    TerminalKeyboard keyboard_;
};

}  // namespace traktory
