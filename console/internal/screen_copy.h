#pragma once

// What a terminal shows of the console text written since it was last cleared, kept to be
// shown again after a stop, when the shell has written over the screen. Pure: the
// terminal's size comes from outside.

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/internal/terminal_charset.h"

namespace traktory {

struct ScreenSize {
    int rows = 24;
    int columns = 80;
};

// The text's lines as cells, never more than the screen holds however much is written: a
// line echoed again and again (Home and End in a full line) takes its cells once.
//
// A line is what was written between two line ends, however many rows it wraps to, so that
// shown again it wraps as the terminal wraps it, at the width it has then. BS moves within
// the line, back over a wrap as tmux, rxvt and PuTTY move (xterm stops at the left edge of
// the row; the copy then shows the line as it was typed, which that xterm never showed
// whole). Console text never moves the cursor up (its controls are BS, CR and LF), so the
// cursor's line is the last one kept.
class ScreenCopy {
  public:
    // Follows console text on a terminal of that size: glyphs as terminal_text() sends
    // them; BS one cell back, not past the line's start; CR to the start of the cursor's row;
    // LF a row down with the column kept, a line of its own; BEL nothing. The lines that the
    // screen no longer holds are dropped.
    void write(std::string_view text, const TerminalCharset& charset, ScreenSize size);
    void clear();
    // The terminal's bytes that show the copy again on a cleared screen, from its top-left
    // cell, and leave the cursor where it was.
    std::string redraw() const;

  private:
    // A cell: the bytes of its character (up to three: UTF-8 for code page 437).
    using Cell = std::array<char, 3>;
    using Line = std::vector<Cell>;

    void put(const Cell& cell);
    void new_line(std::size_t column);
    std::size_t width() const;
    std::size_t row_start() const;
    void keep_what_the_screen_holds();

    ScreenSize size_;
    std::deque<Line> lines_{Line{}};
    std::size_t cursor_ = 0;     // the cursor's cell in the last line
    bool wrap_pending_ = false;  // a row's last column was written: the next glyph wraps
};

}  // namespace traktory
