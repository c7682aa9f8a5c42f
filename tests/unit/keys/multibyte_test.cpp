#include "keys/multibyte.h"

#include <gtest/gtest.h>

#include <string>

namespace traktory {
namespace {

using enum MultibyteScheme;

TEST(Multibyte, SchemeByTheNameOfTheLocalesCharacterSet) {
    const struct {
        const char* codeset;
        MultibyteScheme scheme;
    } cases[] = {
        {"EUC-JP", euc_jp},       {"eucJP", euc_jp},
        {"EUC-JISX0213", euc_jp}, {"EUC-KR", euc},
        {"GB2312", euc},          {"eucCN", euc},
        {"EUC-TW", euc_tw},       {"GBK", gb18030},
        {"GB18030", gb18030},     {"BIG5", big5},
        {"BIG5-HKSCS", big5},     {"SHIFT_JIS", shift_jis},
        {"SJIS", shift_jis},      {"SHIFT_JISX0213", shift_jis},
        {"UTF-8", none},          {"ISO-8859-1", none},
        {"ANSI_X3.4-1968", none}, {"KOI8-R", none},
    };
    for (const auto& c : cases) EXPECT_EQ(multibyte_scheme(c.codeset), c.scheme) << c.codeset;
}

TEST(Multibyte, CharacterLengthByEachSetsRules) {
    const struct {
        MultibyteScheme scheme;
        std::string bytes;
        std::size_t length;  // 0: more bytes needed
    } cases[] = {
        {euc_jp, "\xa6\xc1", 2},          // Greek alpha
        {euc_jp, "\xa6", 0},              //   its first byte
        {euc_jp, "\x8e\xb1", 2},          // half-width katakana a
        {euc_jp, "\x8f\xab\xb1", 3},      // e acute, from JIS X 0212
        {euc_jp, "\x8f\xab", 0},          //   two of its three bytes
        {euc_jp, "\xa6\x41", 1},          // a lead before ASCII: a byte alone
        {euc_jp, "\x8e\xe0", 1},          // no katakana there
        {euc_jp, "\x80", 1},              // no character begins so
        {euc, "\xa5\xe1", 2},             // EUC-KR's alpha
        {euc, "\x8e\xa1", 1},             // no single shifts in EUC-KR
        {euc_tw, "\x8e\xa2\xa1\xa1", 4},  // a character of CNS plane 2
        {euc_tw, "\x8e\xa2\xa1", 0},
        {euc_tw, "\x8e\xb1\xa1\xa1", 1},  // no such plane
        {gb18030, "\xa6\xc1", 2},
        {gb18030, "\x81\x40", 2},          // the lowest GBK pair
        {gb18030, "\x81\x30\x84\x36", 4},  // yen sign, four bytes
        {gb18030, "\x81\x30\x84", 0},
        {gb18030, "\x81\x30", 0},
        {gb18030, "\x81\x30\x20", 1},  // a digit second, then no lead
        {gb18030, "\x81\x7f", 1},
        {gb18030, "\xff", 1},
        {big5, "\xa3\x5c", 2},  // alpha: a backslash as its second byte
        {big5, "\xa4\xe9", 2},
        {big5, "\xa4\x90", 1},
        {shift_jis, "\x83\xbf", 2},  // alpha
        {shift_jis, "\x81\x7d", 2},  // plus-minus
        {shift_jis, "\xb1", 1},      // half-width katakana a, one byte
        {shift_jis, "\x93", 0},
        {shift_jis, "\x93\x7f", 1},
        {shift_jis, "\xa0", 1},
        {none, "\xa6\xc1", 1},
    };
    for (const auto& c : cases) {
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(character_length(c.scheme, bytes), c.length)
            << static_cast<int>(c.scheme) << " " << c.bytes.size() << " bytes from " << std::hex
            << int(bytes[0]);
    }
}

}  // namespace
}  // namespace traktory
