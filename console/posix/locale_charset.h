#pragma once

// The character set of the locale the program was started in.

#include "console/internal/terminal_charset.h"

namespace traktory::console {

// Sets LC_CTYPE from the environment, as every terminal program takes it, and returns that
// locale's character set.
TerminalCharset locale_charset();

}  // namespace traktory::console
