/*
 * Turns keys, one at a time, into changes of the line and the bytes that show them. feed() picks
 * the edit; type(), erase_line() and move_to() change the state and return an echo that starts
 * from the old cursor, so the echoes have to be written in order. The cursor stays between 0 and
 * the line's length.
 */
#include "console/internal/line_edit.h"

namespace traktory {

namespace {
constexpr char kBackspace = 8;
constexpr std::uint8_t kCtrlY = 25;
constexpr std::uint8_t kEsc = 27;
}  // namespace

LineEditor::Step LineEditor::feed(Key key) {
    if (key.extended) {
        switch (key.code) {
            case pc_key::kLeft.plain:
                return move_to(cursor_ == 0 ? 0 : cursor_ - 1);
            case pc_key::kRight.plain:
                return move_to(std::min(cursor_ + 1, line_.size()));
            case pc_key::kHome.plain:
                return move_to(0);
            case pc_key::kEnd.plain:
                return move_to(line_.size());
            default:
                return {};
        }
    }
    switch (key.code) {
        case 13:
            return {"\r\n", true};
        case 10:
            if (end_ == kEnterEnds) return type(key.code);
            return {"\r\n", true};
        case kBackspace:
            // Only the last character can be taken back.
            if (cursor_ == 0 || cursor_ != line_.size()) return {};
            // On an empty line cursor and length are both 0, so the test for 0 keeps pop_back()
            // off it.
            line_.pop_back();
            --cursor_;
            return {"\b \b"};
        case kEsc:
        case kCtrlY:
            return erase_line();
        default:
            return type(key.code);
    }
}

// Stores the character at the cursor, over the one there after a move to the left.
LineEditor::Step LineEditor::type(std::uint8_t c) {
    // A full line can still be overwritten; only appending stops at kMaxLength, with no echo.
    if (cursor_ < line_.size()) {
        line_[cursor_] = static_cast<char>(c);
    } else if (line_.size() < kMaxLength) {
        line_ += static_cast<char>(c);
    } else {
        return {};
    }
    ++cursor_;
    return {std::string(1, static_cast<char>(c))};
}

LineEditor::Step LineEditor::erase_line() {
    // With "abc" and the cursor at 1: one BS, three blanks, three BS.
    std::string echo(cursor_, kBackspace);
    echo.append(line_.size(), ' ');
    echo.append(line_.size(), kBackspace);
    line_.clear();
    cursor_ = 0;
    return {echo};
}

LineEditor::Step LineEditor::move_to(std::size_t position) {
    Step step;
    if (position < cursor_) step.echo.assign(cursor_ - position, kBackspace);
    // Moving right writes the passed characters again: from 1 to 3 in "abcd" echoes "bc".
    if (position > cursor_) step.echo = line_.substr(cursor_, position - cursor_);
    cursor_ = position;
    return step;
}

}  // namespace traktory
