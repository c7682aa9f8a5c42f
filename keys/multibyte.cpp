/*
 * Finds where a typed character ends among the bytes of a multibyte locale. multibyte_scheme turns
 * a codeset name into a scheme; character_length takes that scheme and picks, by the lead byte,
 * the tests the following bytes must pass. after_lead runs those tests in order, and its result
 * goes back to the caller unchanged. No state is kept between calls, so a call with more bytes
 * starts again from the lead.
 */
#include "keys/multibyte.h"

#include <initializer_list>

namespace traktory {
namespace {

bool euc_byte(std::uint8_t b) {
    return b >= 0xA1 && b <= 0xFE;
}
bool half_width_kana(std::uint8_t b) {
    return b >= 0xA1 && b <= 0xDF;
}
bool cns_plane(std::uint8_t b) {
    return b >= 0xA1 && b <= 0xB0;
}
bool digit(std::uint8_t b) {
    return b >= 0x30 && b <= 0x39;
}
bool gb_lead(std::uint8_t b) {
    return b >= 0x81 && b <= 0xFE;
}
bool gb_trail(std::uint8_t b) {
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}
bool big5_trail(std::uint8_t b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
}
bool sjis_lead(std::uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool sjis_trail(std::uint8_t b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// The bytes after the lead against what each must be: the character's length when all are
// there, 0 while the ones there fit and more are needed, 1 when one does not fit.
std::size_t after_lead(std::span<const std::uint8_t> bytes,
                       std::initializer_list<bool (*)(std::uint8_t)> trail) {
    std::size_t at = 1;
    for (const auto fits : trail) {
        // Running out is tested before the read, which keeps bytes[at] in range. For two euc_byte
        // tests, 8F A1 gives 0, 8F A1 A1 gives 3, and 8F 41 gives 1, which leaves 41 to be decoded
        // on its own.
        if (at == bytes.size()) return 0;
        if (!fits(bytes[at])) return 1;
        ++at;
    }
    return at;
}

// The name without case, hyphens and underscores: "EUC-JP", "eucJP" and "euc_jp" alike.
std::string plain_name(std::string_view codeset) {
    std::string name;
    for (char c : codeset)
        if (c != '-' && c != '_')
            name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return name;
}

}  // namespace

MultibyteScheme multibyte_scheme(std::string_view codeset) {
    using enum MultibyteScheme;
    // Keys must be in the form plain_name gives, upper case without hyphens or underscores, or
    // they are never found.
    static const std::map<std::string, MultibyteScheme, std::less<>> schemes = {
        {"EUCKR", euc},       {"EUCCN", euc},
        {"GB2312", euc},      {"EUCJP", euc_jp},
        {"EUCJPMS", euc_jp},  {"EUCJISX0213", euc_jp},
        {"EUCTW", euc_tw},    {"GBK", gb18030},
        {"GB18030", gb18030}, {"CP936", gb18030},
        {"BIG5", big5},       {"BIG5HKSCS", big5},
        {"CP950", big5},      {"SHIFTJIS", shift_jis},
        {"SJIS", shift_jis},  {"SHIFTJISX0213", shift_jis},
        {"CP932", shift_jis}, {"WINDOWS31J", shift_jis},
    };
    const auto found = schemes.find(plain_name(codeset));
    return found == schemes.end() ? none : found->second;
}

std::size_t character_length(MultibyteScheme scheme, std::span<const std::uint8_t> bytes) {
    // The lead is read without a check, so bytes must not be empty.
    const std::uint8_t lead = bytes[0];
    switch (scheme) {
        case MultibyteScheme::euc:
            return euc_byte(lead) ? after_lead(bytes, {euc_byte}) : 1;
        case MultibyteScheme::euc_jp:
            if (lead == 0x8E) return after_lead(bytes, {half_width_kana});
            if (lead == 0x8F) return after_lead(bytes, {euc_byte, euc_byte});
            return euc_byte(lead) ? after_lead(bytes, {euc_byte}) : 1;
        case MultibyteScheme::euc_tw:
            if (lead == 0x8E) return after_lead(bytes, {cns_plane, euc_byte, euc_byte});
            return euc_byte(lead) ? after_lead(bytes, {euc_byte}) : 1;
        case MultibyteScheme::gb18030:
            if (!gb_lead(lead)) return 1;
            // The second byte tells the two forms apart, as digits lie below the two-byte trail
            // range: 81 30 81 30 gives 4, 81 40 gives 2. A lead alone goes to the two-byte test
            // and gives 0, which holds for both.
            if (bytes.size() > 1 && digit(bytes[1]))
                return after_lead(bytes, {digit, gb_lead, digit});
            return after_lead(bytes, {gb_trail});
        case MultibyteScheme::big5:
            return gb_lead(lead) ? after_lead(bytes, {big5_trail}) : 1;
        case MultibyteScheme::shift_jis:
            return sjis_lead(lead) ? after_lead(bytes, {sjis_trail}) : 1;
        case MultibyteScheme::none:
            break;
    }
    return 1;
}

}  // namespace traktory
