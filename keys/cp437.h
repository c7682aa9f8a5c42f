#pragma once

// The console's character set: code page 437, glyphs for control codes included, to Unicode
// and UTF-8 and back, as the terminals and the console window take and send it.

#include <cstdint>
#include <optional>
#include <string>

namespace traktory {

// The Unicode character of the glyph that shows byte c (NUL shows as a space).
char32_t cp437_to_unicode(std::uint8_t c);
// The same as UTF-8.
std::string cp437_to_utf8(std::uint8_t c);

// The code-page-437 byte of a Unicode character, if the code page has it.
std::optional<std::uint8_t> cp437_from_unicode(char32_t u);

}  // namespace traktory
