#pragma once

// Just enough of a terminal to read what a program shows: printable UTF-8, CR, LF, BS,
// ESC D, cursor home, erase display, with wrapping and scrolling.

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class Screen {
  public:
    Screen(int rows, int cols);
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
    std::vector<std::vector<char32_t>> cells_;
    int row_ = 0, col_ = 0;
    bool wrap_pending_ = false;
    std::string escape_;  // an escape sequence being read
    char32_t code_ = 0;
    int utf8_left_ = 0;
};

}  // namespace testing_support
