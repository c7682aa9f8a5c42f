// Any keys keep the line within 254 characters and the cursor within the line, and what
// the editor echoes, played on a console row, shows exactly the line with the cursor in
// its place.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/internal/line_edit.h"

namespace {

// A console row as the echo leaves it.
struct Row {
    std::string cells;
    std::size_t column = 0;

    void show(const std::string& echo) {
        for (char c : echo) {
            if (c == 8) {
                if (column > 0) --column;
            } else if (c == '\r') {
                column = 0;
            } else if (c != '\n') {
                if (column >= cells.size()) cells.resize(column + 1, ' ');
                cells[column++] = c;
            }
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using traktory::Key;
    traktory::LineEditor editor;
    Row row;
    for (std::size_t i = 0; i < size; ++i) {
        // A 0 byte makes the next one an extended key, as ReadKey hands them on.
        const Key key =
            data[i] == 0 && i + 1 < size ? Key::special(data[++i]) : Key::character(data[i]);
        const auto step = editor.feed(key);
        if (editor.line().size() > traktory::LineEditor::kMaxLength) std::abort();
        if (editor.cursor() > editor.line().size()) std::abort();
        if (step.done) return 0;
        row.show(step.echo);
        const std::string shown = row.cells.substr(0, editor.line().size());
        if (shown != editor.line() || row.column != editor.cursor()) std::abort();
        if (row.cells.find_first_not_of(' ', editor.line().size()) != std::string::npos)
            std::abort();
    }
    return 0;
}
