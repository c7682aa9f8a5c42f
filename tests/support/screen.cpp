/*
 * Plays a program's output onto a grid of code points, byte by byte, and gives the grid back as
 * UTF-8. feed() keeps its state between calls, so an escape sequence or a character split over two
 * calls goes on where it stopped. Characters go through put(), which wraps late and scrolls
 * through line_feed(). wrapped_ has one mark for each row of cells_ and must scroll and be cleared
 * with it, or a backspace would cross the wrong row's end.
 */
#include "tests/support/screen.h"

namespace testing_support {

// Both sizes must be at least 1: put() writes to the cursor's cell without a check.
Screen::Screen(int rows, int cols, Backspace backspace)
    : rows_(rows),
      cols_(cols),
      backspace_(backspace),
      cells_(rows, std::vector<char32_t>(cols, U' ')),
      wrapped_(rows, false) {}

// The column stays as it is. On the last row the top row is dropped and an empty one added, and
// the cursor's row number does not change.
void Screen::line_feed() {
    if (row_ + 1 < rows_) {
        ++row_;
        return;
    }
    cells_.erase(cells_.begin());
    cells_.emplace_back(cols_, U' ');
    wrapped_.erase(wrapped_.begin());
    wrapped_.push_back(false);
}

void Screen::put(char32_t c) {
    // The wrap waits for the next character: with 80 columns the 80th leaves the cursor in column
    // 79, and the 81st moves it to column 0 of the row below. A CR in between cancels the wrap, so
    // a full row is not followed by an empty one.
    if (wrap_pending_) {
        // Marked before the line feed, so that a scroll moves the mark up with its row.
        wrapped_[row_] = true;
        col_ = 0;
        line_feed();
        wrap_pending_ = false;
    }
    cells_[row_][col_] = c;
    if (col_ + 1 < cols_)
        ++col_;
    else
        wrap_pending_ = true;
}

void Screen::feed(std::string_view bytes) {
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (!escape_.empty()) {
            escape_ += ch;
            // Two literals, as "\x1bD" would be read as one hexadecimal escape: D is a hexadecimal
            // digit.
            if (escape_ ==
                "\x1b"
                "D") {
                line_feed();
                escape_.clear();
            } else if (escape_.size() > 2 && b >= 0x40 && b <= 0x7E) {
                // The sequence ends at its first byte from 0x40 to 0x7E after the bracket, which
                // lies in that range itself, hence the size test. Sequences other than these two,
                // such as a colour, are read to their end and not shown.
                if (escape_ == "\x1b[H") row_ = col_ = 0;
                if (escape_ == "\x1b[2J") {
                    for (auto& r : cells_) r.assign(cols_, U' ');
                    wrapped_.assign(rows_, false);
                }
                wrap_pending_ = false;
                escape_.clear();
            } else if (escape_.size() == 2 && b != '[') {
                escape_.clear();
            }
            continue;
        }
        if (utf8_left_ > 0) {
            // Each further byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            code_ = (code_ << 6) | (b & 0x3F);
            if (--utf8_left_ == 0) put(code_);
            continue;
        }
        switch (b) {
            case 0x1B:
                escape_.push_back(ch);
                break;
            case '\r':
                col_ = 0;
                wrap_pending_ = false;
                break;
            case '\n':
                line_feed();
                wrap_pending_ = false;
                break;
            case '\b':
                if (col_ > 0) {
                    --col_;
                } else if (backspace_ == goes_back_over_a_wrap && row_ > 0 && wrapped_[row_ - 1]) {
                    // Only a row left by wrapping is entered from below; after a newline the
                    // backspace stays at column 0.
                    --row_;
                    col_ = cols_ - 1;
                }
                wrap_pending_ = false;
                break;
            case 7:
                break;
            default:
                if (b >= 0xF0) {
                    code_ = b & 0x07;
                    utf8_left_ = 3;
                } else if (b >= 0xE0) {
                    code_ = b & 0x0F;
                    utf8_left_ = 2;
                } else if (b >= 0xC0) {
                    code_ = b & 0x1F;
                    utf8_left_ = 1;
                } else if (b >= 0x20)
                    put(b);
        }
    }
}

std::string Screen::row(int r) const {
    std::string out;
    for (char32_t c : cells_[r]) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // 0xE9 becomes C3 A9: the upper bits go into the first byte, the lower six into the
            // second.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::vector<std::string> Screen::rows() const {
    std::vector<std::string> all;
    all.reserve(static_cast<std::size_t>(rows_));
    for (int r = 0; r < rows_; ++r) all.push_back(row(r));
    return all;
}

std::string Screen::text() const {
    std::string out;
    for (int r = 0; r < rows_; ++r) out += row(r) + "\n";
    // One newline is kept, so an empty screen gives "\n"; empty rows between filled ones stay.
    while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n')
        out.pop_back();
    return out;
}

}  // namespace testing_support
