#pragma once

// The line editor of Readln, free of I/O: keys in, what to show on the console out.

#include <cstddef>
#include <string>
#include <string_view>

#include "keys/keys.h"

namespace traktory {

class LineEditor {
  public:
    static constexpr std::size_t kMaxLength = 254;

    // Which keys end the line: Enter (CR) from a terminal, where Ctrl+J (LF) is a character
    // of the line; CR or LF from a pipe or a file, where LF is the line end.
    enum LineEnd { kEnterEnds, kEnterOrLfEnds };
    explicit LineEditor(LineEnd end = kEnterOrLfEnds) : end_(end) {}

    struct Step {
        // Console bytes that show the change: characters, BS (8) for one column left, and
        // CR LF when the line ends.
        std::string echo;
        bool done = false;
    };

    Step feed(Key key);

    std::string_view line() const { return line_; }
    std::size_t cursor() const { return cursor_; }

  private:
    Step type(std::uint8_t c);
    Step erase_line();
    Step move_to(std::size_t position);

    LineEnd end_;
    std::string line_;
    std::size_t cursor_ = 0;
};

}  // namespace traktory
