/*
 * Feeds Windows console key records to a decoder and compares the codes it gives with those
 * ReadKey would return. Each row is a sequence and not a single key, because some results depend
 * on earlier records: digits typed on the keypad under Alt yield their character only when Alt is
 * released.
 */
#include "keys/key_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace traktory {
namespace {

using namespace key_state;

// vk is the virtual key code, c the character that came with it, 0 for none, and state the
// modifier flags.
KeyRecord down(std::uint16_t vk, std::uint8_t c = 0, std::uint32_t state = 0) {
    return {true, vk, c, state};
}
KeyRecord up(std::uint16_t vk, std::uint8_t c = 0, std::uint32_t state = 0) {
    return {false, vk, c, state};
}

// The characters ReadKey gives for the records, 0 before each extended code.
std::vector<int> read_keys(const std::vector<KeyRecord>& records) {
    // The decoder remembers keypad digits between records, so each sequence gets its own and
    // nothing carries over from the row before.
    KeyRecordDecoder decoder;
    std::vector<int> codes;
    for (const auto& r : records)
        if (const auto key = decoder.feed(r)) {
            if (key->extended) codes.push_back(0);
            codes.push_back(key->code);
        }
    return codes;
}

TEST(KeyRecords, BecomeReadKeyCodes) {
    // Under Alt, keypad 6 and 5 give nothing by themselves, and the release of 0x12 gives 6 * 10 +
    // 5 = 65. Without num lock the keypad sends cursor keys, so End, Page Down and Insert count as
    // 1, 3 and 0; these records lack kEnhanced, which the separate cursor keys carry. Ctrl with 2
    // gives the extended code 3 only when no character came along: where the layout supplies '@',
    // that character wins.
    const struct {
        const char* name;
        std::vector<KeyRecord> records;
        std::vector<int> codes;
    } cases[] = {
        {"digit", {down('1', '1'), up('1', '1')}, {'1'}},
        {"shifted letter", {down(0x10, 0, kShift), down('A', 'A', kShift)}, {'A'}},
        {"enter", {down(0x0D, 13)}, {13}},
        {"escape", {down(0x1B, 27)}, {27}},
        {"backspace", {down(0x08, 8)}, {8}},
        {"up", {down(0x26, 0, kEnhanced)}, {0, 72}},
        {"down", {down(0x28, 0, kEnhanced)}, {0, 80}},
        {"home", {down(0x24, 0, kEnhanced)}, {0, 71}},
        {"delete", {down(0x2E, 0, kEnhanced)}, {0, 83}},
        {"f1", {down(0x70)}, {0, 59}},
        {"f10", {down(0x79)}, {0, 68}},
        {"f11", {down(0x7A)}, {0, 133}},
        {"f12", {down(0x7B)}, {0, 134}},
        {"shift f1", {down(0x70, 0, kShift)}, {0, 84}},
        {"ctrl left", {down(0x25, 0, kLeftCtrl | kEnhanced)}, {0, 115}},
        {"left alt up", {down(0x26, 0, kLeftAlt | kEnhanced)}, {0, 152}},
        {"left alt f4", {down(0x73, 0, kLeftAlt)}, {0, 107}},
        {"left alt a", {down('A', 'a', kLeftAlt)}, {0, 30}},
        {"left alt 1", {down('1', '1', kLeftAlt)}, {0, 120}},
        {"right alt (AltGr) gives its character", {down('Q', '@', kRightAlt | kLeftCtrl)}, {'@'}},
        {"shift tab", {down(0x09, 9, kShift)}, {0, 15}},
        {"keypad 7 with num lock", {down(0x67, '7')}, {'7'}},
        {"keypad 8 without num lock is up", {down(0x26)}, {0, 72}},
        {"alt and keypad 6 5 make A",
         {down(0x12, 0, kLeftAlt), down(0x66, '6', kLeftAlt), up(0x66, '6', kLeftAlt),
          down(0x65, '5', kLeftAlt), up(0x12)},
         {65}},
        {"alt with keypad cursor keys 1 3 0",
         {down(0x12, 0, kLeftAlt), down(0x23, 0, kLeftAlt), down(0x22, 0, kLeftAlt),
          down(0x2D, 0, kLeftAlt), up(0x12)},
         {130}},
        {"alt released without digits", {down(0x12, 0, kLeftAlt), up(0x12)}, {}},
        {"modifiers and locks alone",
         {down(0x10), down(0x11), down(0x12), down(0x14), down(0x90), down(0x91), down(0xA0)},
         {}},
        {"releases", {up('1', '1'), up(0x26)}, {}},
        {"keypad 5 without num lock", {down(0x0C)}, {0, 76}},
        {"ctrl keypad 5 without num lock", {down(0x0C, 0, kLeftCtrl)}, {0, 143}},
        {"ctrl 2", {down('2', 0, kLeftCtrl)}, {0, 3}},
        {"ctrl 2 as the layout's character", {down('2', '@', kRightCtrl | kLeftCtrl)}, {'@'}},
    };
    // Comparing whole lists also catches surplus codes, as in the rows that must give none.
    for (const auto& c : cases) EXPECT_EQ(read_keys(c.records), c.codes) << c.name;
}

}  // namespace
}  // namespace traktory
