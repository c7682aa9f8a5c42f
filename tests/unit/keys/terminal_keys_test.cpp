/*
 * Tests the step from raw terminal bytes to PC key codes at two levels. decode_key is called with
 * a byte span, a flag saying whether more bytes may follow, and a keyboard description; read_keys
 * calls it until the input is used up. TerminalInput adds arrival times on top: bytes go in
 * through add with a time, and next gives a key or the moment until which to wait. The times are
 * made up and passed in, so no test here sleeps.
 */
#include "keys/terminal_keys.h"

#include <gtest/gtest.h>

#include "tests/support/key_table.h"

#include <chrono>
#include <string>
#include <vector>

namespace traktory {
namespace {

// A view, not a copy: the string must outlive the span. A temporary such as a substr result lasts
// to the end of the full expression, which is long enough for a decode_key call around it.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// What ReadKey returns for the bytes: each key as its one or two characters.
std::vector<int> read_keys(const std::string& input, const TerminalKeyboard& keyboard = {}) {
    std::vector<int> codes;
    std::string rest = input;
    while (!rest.empty()) {
        // With false the bytes are all there will be, so an unfinished sequence has to be resolved
        // into keys instead of being reported as incomplete.
        const Decoded d = decode_key(bytes_of(rest), false, keyboard);
        EXPECT_GT(d.consumed, 0u);
        // EXPECT_GT only records the failure, so without this break a decoder that consumes
        // nothing would loop here for ever.
        if (d.consumed == 0) break;
        if (d.status == DecodeStatus::key) {
            // An extended key becomes two entries, 0 and then its code: cursor up gives {0, 72},
            // while a plain letter gives one entry.
            if (d.key.extended) codes.push_back(0);
            codes.push_back(d.key.code);
        }
        // Bytes consumed without yielding a key are dropped here and leave no code behind.
        rest.erase(0, d.consumed);
    }
    return codes;
}

TEST(TerminalKeys, DecodeKeyTurnsTerminalSequencesIntoPcKeyCodes) {
    for (const auto& c : kKeyTable) EXPECT_EQ(read_keys(c.bytes), c.codes) << c.name;
}

TEST(TerminalKeys, DecodeKeyWaitsForTheRestOfASequenceSplitAtAnyByte) {
    for (const auto& c : kKeyTable) {
        const Decoded whole = decode_key(bytes_of(c.bytes), false);
        // An entry may hold several keys, so the cuts stop at the length of its first one. A first
        // key of 3 bytes is cut after 1 and after 2, and both parts must ask for more.
        for (std::size_t cut = 1; cut < whole.consumed; ++cut) {
            const Decoded part = decode_key(bytes_of(c.bytes.substr(0, cut)), true);
            EXPECT_EQ(part.status, DecodeStatus::incomplete) << c.name << " cut at " << cut;
        }
        const Decoded full = decode_key(bytes_of(c.bytes), true);
        // Even complete bytes can be the start of something longer: a lone ESC stays incomplete
        // while more may follow. Such entries have no key to compare.
        if (full.status != DecodeStatus::incomplete) {
            EXPECT_EQ(full.consumed, whole.consumed) << c.name;
            EXPECT_EQ(full.key, whole.key) << c.name;
        }
    }
}

TEST(TerminalKeys, DecodeKeyTakesTheTerminalsOwnSequencesFirst) {
    // As a VT52 sends its cursor keys, which would otherwise be Alt with a letter.
    TerminalKeyboard vt52;
    // The literals are split after \x1b because A and B are hex digits and would otherwise be read
    // as part of the escape.
    vt52.sequences = {{"\x1b"
                       "A",
                       pc_key::kUp.with(Modifier::none)},
                      {"\x1b"
                       "B",
                       pc_key::kDown.with(Modifier::none)},
                      {"\x1b[P", pc_key::kDelete.with(Modifier::none)},
                      {"\x1b[4h", pc_key::kInsert.with(Modifier::none)}};
    const struct {
        const char* bytes = "";
        bool more_may_follow = false;
        DecodeStatus status = DecodeStatus::key;
        std::size_t consumed = 0;
        Key key;
    } cases[] = {
        {"\x1b"
         "A",
         false, DecodeStatus::key, 2, Key::special(72)},
        {"\x1b"
         "Bx",
         false, DecodeStatus::key, 2, Key::special(80)},
        {"\x1b[P", false, DecodeStatus::key, 3, Key::special(83)},
        {"\x1b[4", true, DecodeStatus::incomplete, 0, {}},
        {"\x1b[4h", true, DecodeStatus::key, 4, Key::special(82)},
        {"\x1b"
         "a",
         false, DecodeStatus::key, 2, Key::special(30)},  // not named: Alt+A
    };
    // Each input starts with ESC, so the messages print from the second byte on.
    for (const auto& c : cases) {
        const Decoded d = decode_key(bytes_of(c.bytes), c.more_may_follow, vt52);
        EXPECT_EQ(d.status, c.status) << c.bytes + 1;
        EXPECT_EQ(d.consumed, c.consumed) << c.bytes + 1;
        if (c.status == DecodeStatus::key) {
            EXPECT_EQ(d.key, c.key) << c.bytes + 1;
        }
    }
}

TEST(TerminalKeys, DecodeKeyReadsBytesAbove127InTheLocalesSingleByteSet) {
    TerminalKeyboard latin1;
    // The table has one entry for each byte from 0x80 to 0xFF, indexed by the byte minus 0x80, so
    // 0xE9 is entry 105. The '?' filled in first marks the bytes without a code of their own.
    latin1.typed.emplace();
    latin1.typed->fill('?');
    (*latin1.typed)[0xE9 - 0x80] = 130;  // e acute
    EXPECT_EQ(read_keys("\xe9", latin1), std::vector<int>({130}));
    // A byte that would lead a UTF-8 character is one character of its own.
    EXPECT_EQ(read_keys("\xc3\xa9", latin1), std::vector<int>({'?', '?'}));
}

// EUC-JP as iconv gives it for the characters below; the single bytes above 127 are no
// characters of their own there.
TerminalKeyboard euc_jp() {
    TerminalKeyboard keyboard;
    keyboard.typed.emplace();
    // Each high byte stands for itself, so a result such as 0xA6 shows that the byte was taken
    // alone and not as part of a character.
    for (int b = 0x80; b < 0x100; ++b) (*keyboard.typed)[b - 0x80] = static_cast<std::uint8_t>(b);
    // A well-formed character absent from this map still counts as one key and reads as '?', as C6
    // FC does below.
    keyboard.multibyte = {MultibyteScheme::euc_jp,
                          {{"\xa6\xc1", 224}, {"\xa1\xde", 241}, {"\x8f\xab\xb1", 130}}};
    return keyboard;
}

TEST(TerminalKeys, DecodeKeyReadsACharacterOfTheLocalesMultibyteSetAsOneKey) {
    const auto keyboard = euc_jp();
    const struct {
        const char* name;
        std::string bytes;
        std::vector<int> codes;
    } cases[] = {
        {"alpha", "\xa6\xc1", {224}},
        {"plus-minus, then a letter",
         "\xa1\xde"
         "a",
         {241, 'a'}},
        {"e acute in three bytes", "\x8f\xab\xb1", {130}},
        {"a kanji code page 437 lacks", "\xc6\xfc", {'?'}},
        {"half-width katakana", "\x8e\xb1", {'?'}},
        {"a lead byte left alone", "\xa6", {0xA6}},
        {"a lead byte before ASCII",
         "\xa6"
         "A",
         {0xA6, 'A'}},
    };
    for (const auto& c : cases) EXPECT_EQ(read_keys(c.bytes, keyboard), c.codes) << c.name;
    const std::string alpha = "\xa6\xc1";
    // The same byte that reads as 0xA6 at the end of the input has to wait when a second byte may
    // still come.
    EXPECT_EQ(decode_key(bytes_of(alpha.substr(0, 1)), true, keyboard).status,
              DecodeStatus::incomplete);
}

TEST(TerminalKeys, InputSeparatesBytesThatArrivedMoreThan50MillisecondsApart) {
    using namespace std::chrono_literals;
    const auto t0 = TerminalInput::Clock::time_point{} + 1h;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::chrono::milliseconds>> arrivals;
        std::chrono::milliseconds read_at;
        std::vector<int> codes;
        TerminalKeyboard keyboard = {};
    } cases[] = {
        {"esc then enter typed 300 ms apart, read late",
         {{"\x1b", 0ms}, {"\r", 300ms}},
         5000ms,
         {27, 13}},
        {"alt enter in one go", {{"\x1b\r", 0ms}}, 5000ms, {0, 28}},
        {"a sequence split by 10 ms", {{"\x1b[", 0ms}, {"A", 10ms}}, 5000ms, {0, 72}},
        {"a sequence broken off by a pause", {{"\x1b[", 0ms}, {"A", 80ms}}, 5000ms, {0, 26, 'A'}},
        {"half a UTF-8 character, then a pause",
         {{"\xc3", 0ms}, {"\xa9", 200ms}},
         5000ms,
         {0xC3, 0xA9}},
        {"an EUC-JP character split by 10 ms",
         {{"\xa6", 0ms}, {"\xc1", 10ms}},
         5000ms,
         {224},
         euc_jp()},
        {"keys typed ahead in order",
         {{"5", 0ms}, {"\x1b", 100ms}, {"9", 400ms}},
         5000ms,
         {'5', 27, '9'}},
    };
    for (const auto& c : cases) {
        TerminalInput input(c.keyboard);
        // All bytes are added before the first read at 5000 ms, so keys can be separated only by
        // the recorded arrival times, not by when next is called. ESC [ and A 10 ms apart make
        // cursor up; 80 ms apart they make Alt+[ (0, 26) and a plain A.
        for (const auto& [bytes, at] : c.arrivals) input.add(bytes_of(bytes), t0 + at);
        std::vector<int> codes;
        // next returns no key once the input is used up, which ends the loop.
        while (const auto key = input.next(t0 + c.read_at).key) {
            if (key->extended) codes.push_back(0);
            codes.push_back(key->code);
        }
        EXPECT_EQ(codes, c.codes) << c.name;
    }
}

TEST(TerminalKeys, InputWaitsFor50MillisecondsAfterTheLastByteOfAnUnfinishedKey) {
    using namespace std::chrono_literals;
    const auto t0 = TerminalInput::Clock::time_point{} + 1h;
    TerminalInput input;
    EXPECT_FALSE(input.next(t0).wait_until);  // nothing at all: no limit
    input.add(bytes_of("\x1b"), t0);
    const auto waiting = input.next(t0 + 10ms);
    EXPECT_FALSE(waiting.key);
    // The wait counts from the arrival of the byte at t0, not from the call 10 ms later; otherwise
    // each call would push the deadline back.
    EXPECT_EQ(waiting.wait_until, t0 + TerminalInput::kKeyGap);
    EXPECT_EQ(input.next(t0 + 51ms).key, Key::character(27));
}

// A wait to the moment the decoder names ends with the key, not with another wait.
TEST(TerminalKeys, InputDecidesTheKeyAtTheMomentItNamed) {
    using namespace std::chrono_literals;
    const auto t0 = TerminalInput::Clock::time_point{} + 1h;
    // Three kinds of unfinished input: a lone ESC, a control sequence cut within its parameters,
    // and the first byte of a UTF-8 character.
    for (const std::string bytes : {"\x1b", "\x1b[1;", "\xc3"}) {
        TerminalInput input;
        input.add(bytes_of(bytes), t0);
        const auto deadline = input.next(t0 + 3ms).wait_until;
        ASSERT_TRUE(deadline);
        // The limit is exact: one nanosecond earlier there is no key, at the deadline itself there
        // is one.
        EXPECT_FALSE(input.next(*deadline - 1ns).key);
        EXPECT_TRUE(input.next(*deadline).key) << bytes.size() << " bytes";
    }
}

// Even with no more bytes to come, an empty span is incomplete and not a key.
TEST(TerminalKeys, DecodeKeyAnEmptyInputIsIncomplete) {
    EXPECT_EQ(decode_key({}, true).status, DecodeStatus::incomplete);
    EXPECT_EQ(decode_key({}, false).status, DecodeStatus::incomplete);
}

}  // namespace
}  // namespace traktory
