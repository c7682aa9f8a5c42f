#pragma once

// Console text as a terminal shows it: printable ASCII as it is, other bytes as their
// code-page-437 glyphs in UTF-8, and only the moving controls sent as controls.

#include <string>
#include <string_view>

namespace traktory {

// to_terminal: a terminal gets ESC D for a LF that is not part of CR LF (one row down,
// column kept); a pipe or a file gets the LF itself.
std::string terminal_text(std::string_view text, bool to_terminal);

}  // namespace traktory
