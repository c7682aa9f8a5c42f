#pragma once

// Text from outside the program (the command line, the environment, a server's answer) as a
// message shows it on a terminal, where it must not act: its control bytes written out.

#include <string>
#include <string_view>

namespace traktory {

// The text with control bytes, DEL and bytes that are no printable UTF-8 (a C1 control, or a
// byte that would begin one in a Latin-1 terminal) as \xHH.
std::string printable(std::string_view text);

// The text in double quotes, printable, with a quote and a backslash after a backslash.
std::string quoted(std::string_view text);

}  // namespace traktory
