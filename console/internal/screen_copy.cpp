#include "console/internal/screen_copy.h"

#include <algorithm>

#include "console/internal/terminal_text.h"

namespace traktory {

void ScreenCopy::write(std::string_view text, const TerminalCharset& charset, ScreenSize size) {
    size_ = {std::max(1, size.rows), std::max(1, size.columns)};
    for (const char ch : text) {
        const auto c = static_cast<std::uint8_t>(ch);
        switch (c) {
            case 7:
                break;
            case 8:
                // From the right edge, where the cursor waits to wrap, one column left.
                cursor_ -= std::min(cursor_, std::size_t{wrap_pending_ ? 2u : 1u});
                wrap_pending_ = false;
                break;
            case 13:
                cursor_ = row_start();
                wrap_pending_ = false;
                break;
            case 10:
                new_line(cursor_ - row_start());
                break;
            default:
                if (c >= 0x20 && c < 0x7F) {
                    put(Cell{ch});
                } else if (charset.utf8) {
                    const std::string bytes = glyph(c, charset);
                    Cell cell{};
                    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), 3),
                                cell.begin());
                    put(cell);
                } else {
                    for (const char b : glyph(c, charset)) put(Cell{b});
                }
        }
    }
    keep_what_the_screen_holds();
}

void ScreenCopy::clear() {
    lines_ = {Line{}};
    cursor_ = 0;
    wrap_pending_ = false;
}

std::string ScreenCopy::redraw() const {
    std::string out;
    auto show = [&](const Cell& cell) {
        for (const char b : cell)
            if (b != 0) out += b;
    };
    for (std::size_t l = 0; l < lines_.size(); ++l) {
        if (l > 0) out += "\r\n";
        for (const Cell& cell : lines_[l]) show(cell);
    }
    // Back over the cells after the cursor, as BS moved over them, from where writing the line
    // left the cursor: after its last cell, or on it when that ended a row.
    const Line& line = lines_.back();
    const bool ends_a_row = !line.empty() && line.size() % width() == 0;
    const std::size_t at = ends_a_row ? line.size() - 1 : line.size();
    if (!wrap_pending_ && ends_a_row && cursor_ == at) {
        // On the last cell of a row, not waiting there: BS from the edge, and that cell's
        // neighbour written again.
        out += '\b';
        show(line[cursor_ - 1]);
    } else if (!wrap_pending_) {
        out.append(at - cursor_, '\b');
    } else if (!(ends_a_row && cursor_ == line.size())) {
        // To wait at a right edge, the cell before it is written again.
        out.append(at - (cursor_ - 1), '\b');
        show(line[cursor_ - 1]);
    }
    return out;
}

void ScreenCopy::put(const Cell& cell) {
    Line& line = lines_.back();
    if (cursor_ < line.size())
        line[cursor_] = cell;
    else
        line.push_back(cell);
    ++cursor_;
    wrap_pending_ = cursor_ % width() == 0;
}

// LF keeps the column: the new line begins with blanks up to it.
void ScreenCopy::new_line(std::size_t column) {
    lines_.emplace_back(column, Cell{' '});
    cursor_ = column;
    wrap_pending_ = false;
}

std::size_t ScreenCopy::width() const {
    return static_cast<std::size_t>(size_.columns);
}

// The first cell of the cursor's row; the cursor waiting at a right edge is on that row yet.
std::size_t ScreenCopy::row_start() const {
    if (wrap_pending_) return cursor_ - width();
    return cursor_ - cursor_ % width();
}

// Drops the lines above the screen, and the rows of the topmost that are above it; a line
// that is the cursor's counts the cursor's row.
void ScreenCopy::keep_what_the_screen_holds() {
    auto rows_of = [&](std::size_t cells) {
        return std::max<std::size_t>(1, (cells + width() - 1) / width());
    };
    const auto screen_rows = static_cast<std::size_t>(size_.rows);
    std::size_t rows = 0;
    for (std::size_t l = lines_.size(); l-- > 0;) {
        Line& line = lines_[l];
        const bool last = l + 1 == lines_.size();
        const std::size_t cells =
            last ? std::max(line.size(), cursor_ + !wrap_pending_) : line.size();
        const std::size_t taken = rows_of(cells);
        if (rows + taken > screen_rows) {
            // The cursor's line always keeps the cursor's row.
            const std::size_t kept = screen_rows - rows;
            const std::size_t cut = (taken - kept) * width();
            line.erase(line.begin(),
                       line.begin() + static_cast<std::ptrdiff_t>(std::min(cut, line.size())));
            if (last) cursor_ -= std::min(cursor_, cut);
            const std::size_t gone = kept == 0 ? l + 1 : l;
            lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(gone));
            return;
        }
        rows += taken;
    }
}

}  // namespace traktory
