#pragma once

// Just enough of a terminal to read what a program shows: printable UTF-8, CR, LF, BS,
// ESC D, cursor home, erase display, with wrapping and scrolling. BS stops at the left edge,
// as in xterm, or goes back over a wrap onto the row above, as in tmux.

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class Screen {
  public:
    enum Backspace { stops_at_the_edge, goes_back_over_a_wrap };
    Screen(int rows, int cols, Backspace backspace = stops_at_the_edge);
    void feed(std::string_view bytes);

    // Row r without trailing spaces, as UTF-8.
    std::string row(int r) const;
    // Every row, as row() gives it.
    std::vector<std::string> rows() const;
    // All rows, each ended by a newline, trailing empty rows dropped.
    std::string text() const;
    int cursor_row() const { return row_; }
    int cursor_col() const { return col_; }

  private:
    void put(char32_t c);
    void line_feed();

    int rows_, cols_;
    Backspace backspace_;
    std::vector<std::vector<char32_t>> cells_;
    std::vector<bool> wrapped_;  // whether a row went on to the next by wrapping
    int row_ = 0, col_ = 0;
    bool wrap_pending_ = false;
    std::string escape_;  // an escape sequence being read
    char32_t code_ = 0;
    int utf8_left_ = 0;
};

}  // namespace testing_support
