#include "crt.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console.h"
#include "cp437.h"
#include "keys.h"
#include "line_edit.h"
#include "system.h"

namespace traktory {
namespace {

constexpr int kEscapeWaitMs = 50;  // how long the rest of an escape sequence may take
constexpr int kIoErrorCode = 217;

std::vector<std::uint8_t> unread;          // bytes read but not yet decoded
std::optional<std::uint8_t> pending_code;  // second half of an extended key

[[noreturn]] void io_error(std::string_view what) {
    fail(kIoErrorCode,
         "Runtime error 217: console " + std::string(what) + " failed: " + console::last_error());
}

// Bytes as the console shows them: glyphs for everything but the few controls that move.
std::string for_console(std::string_view text) {
    const bool terminal = console::output_is_terminal();
    std::string out;
    out.reserve(text.size() + 2);
    char previous = 0;
    for (char ch : text) {
        const auto c = static_cast<std::uint8_t>(ch);
        if (c == 7) continue;
        if (c == 8 || c == 13) {
            out += ch;
        } else if (c == 10) {
            // One row down with the column kept. After a CR the column is 0 already, so a plain
            // newline does, even where the terminal adds a CR of its own.
            out += terminal && previous != 13 ? "\x1b"
                                                "D"
                                              : "\n";
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += cp437_to_utf8(c);
        }
        previous = ch;
    }
    return out;
}

void show(std::string_view text) {
    if (!console::write(for_console(text))) io_error("output");
}

// Reads what the console has, waiting at most timeout_ms; false when the time ran out.
bool read_more(std::optional<int> timeout_ms) {
    std::uint8_t buffer[256];
    const auto count = console::read(buffer, timeout_ms);
    if (!count) io_error("input");
    unread.insert(unread.end(), buffer, buffer + *count);
    return *count > 0;
}

Key next_key() {
    for (;;) {
        if (unread.empty()) read_more(std::nullopt);
        if (!console::input_is_terminal()) {
            const Key key = Key::character(unread.front());
            unread.erase(unread.begin());
            return key;
        }
        Decoded decoded = decode_key(unread, true);
        // An unfinished sequence waits a moment for its rest, then counts as it stands.
        if (decoded.status == DecodeStatus::incomplete) {
            if (read_more(kEscapeWaitMs)) continue;
            decoded = decode_key(unread, false);
        }
        unread.erase(unread.begin(), unread.begin() + static_cast<long>(decoded.consumed));
        if (decoded.status == DecodeStatus::key) return decoded.key;
    }
}

}  // namespace

void init_console() {
    console::start();
}

}  // namespace traktory

using namespace traktory;

void ClrScr() {
    if (console::output_is_terminal() && !console::write("\x1b[H\x1b[2J")) io_error("output");
}

void Writeln(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    show(line);
}

char ReadKey() {
    if (pending_code) {
        const auto code = *pending_code;
        pending_code.reset();
        return static_cast<char>(code);
    }
    const Key key = next_key();
    if (key.extended) {
        pending_code = key.code;
        return 0;
    }
    return static_cast<char>(key.code);
}

void Readln() {
    LineEditor editor;
    if (pending_code) {
        show(editor.feed(Key::character(*pending_code)).echo);
        pending_code.reset();
    }
    for (;;) {
        const auto step = editor.feed(next_key());
        show(step.echo);
        if (step.done) return;
    }
}

void Delay(std::uint16_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
