/*
 * Sets the process's character type locale from the environment and builds the terminal's
 * character set from the codeset it names. UTF-8 returns at once with the ready-made set. For
 * other codesets, characters pass through iconv as UTF-32LE, which gives single_byte_charset its
 * mappings both ways and an ASCII fallback, and then the table of multibyte sequences is added.
 */
#include "console/posix/locale_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstdint>
#include <optional>
#include <string>

#include "keys/cp437.h"
#include "keys/multibyte.h"

namespace traktory::console {
namespace {

// One character through iconv, or nothing where the conversion has none.
std::optional<std::string> convert(const char* to, const char* from, std::string text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    char out[16];
    char* in_at = text.data();
    std::size_t in_left = text.size();
    char* out_at = out;
    std::size_t out_left = sizeof out;
    // A lone lead byte of a multibyte set is an incomplete sequence: iconv fails on it, so it
    // yields nothing.
    const bool done =
        iconv(cd, &in_at, &in_left, &out_at, &out_left) != static_cast<size_t>(-1) && in_left == 0;
    iconv_close(cd);
    if (!done) return std::nullopt;
    return std::string(out, static_cast<std::size_t>(out_at - out));
}

// The character as UTF-32LE bytes, iconv's input for it.
std::string utf32(char32_t u) {
    std::string bytes(4, '\0');
    // Lowest byte first: U+2502 becomes 02 25 00 00.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return bytes;
}

// Each character of code page 437 that the multibyte set has as several bytes, by them.
MultibyteCharset multibyte_charset(const std::string& codeset) {
    MultibyteCharset charset{multibyte_scheme(codeset), {}};
    if (charset.scheme == MultibyteScheme::none) return charset;
    for (int c = 1; c < 256; ++c) {
        const auto bytes = convert(codeset.c_str(), "UTF-32LE",
                                   utf32(cp437_to_unicode(static_cast<std::uint8_t>(c))));
        // One-byte results are left out, and emplace keeps the lowest code should two convert to
        // the same bytes.
        if (bytes && bytes->size() > 1) charset.cp437.emplace(*bytes, static_cast<std::uint8_t>(c));
    }
    return charset;
}

}  // namespace

TerminalCharset locale_charset() {
    // A locale the system lacks leaves C's, whose character set is plain ASCII.
    (void)std::setlocale(LC_CTYPE, "");
    // Read after setlocale, which decides the answer, and copied because later calls may overwrite
    // the returned buffer.
    const std::string codeset = nl_langinfo(CODESET);
    if (codeset == "UTF-8") return utf8_charset();
    // The first two functions hold codeset by reference, so they must not be called after this
    // function returns.
    TerminalCharset charset = single_byte_charset(
        [&](char32_t u) -> std::optional<std::uint8_t> {
            const auto b = convert(codeset.c_str(), "UTF-32LE", utf32(u));
            if (!b || b->size() != 1) return std::nullopt;
            return static_cast<std::uint8_t>((*b)[0]);
        },
        [&](std::uint8_t b) -> std::optional<char32_t> {
            const auto u =
                convert("UTF-32LE", codeset.c_str(), std::string(1, static_cast<char>(b)));
            if (!u || u->size() != 4) return std::nullopt;
            char32_t value = 0;
            // From the highest byte down, undoing utf32(): 02 25 00 00 gives 0x2502.
            for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>((*u)[i]);
            return value;
        },
        [](char32_t u) { return convert("ASCII//TRANSLIT", "UTF-32LE", utf32(u)).value_or(""); });
    charset.multibyte = multibyte_charset(codeset);
    return charset;
}

}  // namespace traktory::console
