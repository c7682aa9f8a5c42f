#pragma once

// Console text as a terminal shows it: printable ASCII as it is, other bytes as their
// code-page-437 glyphs in the terminal's character set, and only the moving controls sent
// as controls.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/internal/terminal_charset.h"

namespace traktory {

// to_terminal: a terminal that moves its cursor by escape sequences (moves_by_escapes) gets
// ESC D for a LF that is not part of CR LF (one row down, column kept); otherwise the LF
// itself. A file or a pipe gets its lines ended by LF alone, as text files are here.
std::string terminal_text(std::string_view text, const TerminalCharset& charset, bool to_terminal,
                          bool moves_by_escapes);

// The terminal's bytes for a byte of console text that is no control: printable ASCII as it
// is, another glyph in the character set. It takes one cell in UTF-8; in a set of single
// bytes, one cell for each byte (an ASCII stand-in may have several).
std::string glyph(std::uint8_t c, const TerminalCharset& charset);

}  // namespace traktory
