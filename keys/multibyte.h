#pragma once

// The multibyte character sets of East Asian locales other than UTF-8 (EUC-JP, EUC-KR,
// GB2312, GBK, GB18030, Big5, Shift_JIS ...): how their characters are built from bytes, so
// that one typed character is read as one key.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace traktory {

enum class MultibyteScheme {
    none,       // UTF-8, or a set of single bytes
    euc,        // EUC-KR, EUC-CN (GB2312): two bytes A1..FE
    euc_jp,     // EUC-JP: as EUC, and 8E with one byte, 8F with two
    euc_tw,     // EUC-TW: as EUC, and 8E with three bytes
    gb18030,    // GBK, GB18030: a lead 81..FE and 40..FE, or a digit, a lead and a digit
    big5,       // Big5, Big5-HKSCS: a lead 81..FE and 40..7E or A1..FE
    shift_jis,  // Shift_JIS: a lead 81..9F or E0..FC and 40..FC; A1..DF alone
};

struct MultibyteCharset {
    MultibyteScheme scheme = MultibyteScheme::none;
    // The code-page-437 byte of each character of several bytes that the code page has, by
    // its bytes in the set.
    std::map<std::string, std::uint8_t, std::less<>> cp437;
};

// The scheme of a locale's character set by the name the C library gives it (glibc's
// "EUC-JP", "SHIFT_JIS", or elsewhere "eucJP", "SJIS" ...); none for UTF-8 and the sets of
// single bytes.
MultibyteScheme multibyte_scheme(std::string_view codeset);

// How many of the bytes, the first of them above 127, the character they begin takes: 0 while
// they begin one that needs more, 1 for a byte that is a character alone or begins none.
std::size_t character_length(MultibyteScheme scheme, std::span<const std::uint8_t> bytes);

}  // namespace traktory
