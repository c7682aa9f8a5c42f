// The console on Windows: the console window that was visible at start, written cell by
// cell in its start-up colours, and keys from its input records.
//
// Of console_backend.h's duties it leaves out: the keys' arrival times (10: a console's key
// records are whole keys, which need no times), and a character set for a file or a pipe (6:
// the bytes go out as they are). Ctrl+C is left to the console, which ends the process (3).

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/internal/console_backend.h"
#include "keys/key_records.h"
#include "runtime/deadline.h"
#include "runtime/system.h"

namespace traktory::console {
namespace {

// Everything the console keeps from start() to the end of the process.
struct ConsoleSession {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    // Whether the standard handles are a console; otherwise a file or a pipe.
    bool input_console = false;
    bool output_console = false;
    DWORD original_input_mode = 0;
    SMALL_RECT window{};  // the part of the buffer that was visible at start
    WORD colours = 0;     // the console's colours at start
    KeyRecordDecoder decoder;
    // Why the last call failed.
    std::string error_text;
} session;

// Gives the console its input mode back; run at exit.
void restore_mode() {
    SetConsoleMode(session.input, session.original_input_mode);
}

// Notes the system's text for the last error; false, for the failing call to return.
bool note_error() {
    const DWORD code = GetLastError();
    char text[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   text, sizeof text, nullptr);
    session.error_text = text;
    while (!session.error_text.empty() &&
           (session.error_text.back() == '\n' || session.error_text.back() == '\r'))
        session.error_text.pop_back();
    if (session.error_text.empty()) session.error_text = "error " + std::to_string(code);
    return false;
}

COORD cursor() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(session.output, &info);
    return info.dwCursorPosition;
}

// Moves the window's rows up by one and blanks the last.
bool scroll_window() {
    SMALL_RECT rows = session.window;
    rows.Top = static_cast<SHORT>(session.window.Top + 1);
    CHAR_INFO blank;
    blank.Char.AsciiChar = ' ';
    blank.Attributes = session.colours;
    return ScrollConsoleScreenBufferA(session.output, &rows, &session.window,
                                      COORD{session.window.Left, session.window.Top}, &blank) != 0;
}

// Characters into the cells from at on, in the start-up colours; the cursor stays.
bool put(COORD at, const char* text, DWORD length) {
    DWORD written = 0;
    const std::vector<WORD> attributes(length, session.colours);
    return WriteConsoleOutputCharacterA(session.output, text, length, at, &written) &&
           WriteConsoleOutputAttribute(session.output, attributes.data(), length, at, &written);
}

// Console text cell by cell from the cursor: the controls move it, a full row goes on in the
// next, the window scrolls at its bottom row; the cursor ends after the text.
bool write_cells(std::string_view text) {
    COORD at = cursor();
    auto next_row = [&] {
        if (at.Y < session.window.Bottom) {
            ++at.Y;
            return true;
        }
        return scroll_window();
    };
    for (char c : text) {
        switch (c) {
            case 7:
                break;
            case 8:
                if (at.X > session.window.Left) --at.X;
                break;
            case 13:
                at.X = session.window.Left;
                break;
            case 10:
                if (!next_row()) return note_error();
                break;
            default:
                if (!put(at, &c, 1)) return note_error();
                if (at.X < session.window.Right) {
                    ++at.X;
                } else {
                    at.X = session.window.Left;
                    if (!next_row()) return note_error();
                }
        }
    }
    SetConsoleCursorPosition(session.output, at);
    return true;
}

// Text to a file or a pipe, byte for byte.
bool write_file(std::string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(session.output, text.data(), static_cast<DWORD>(text.size()), &written,
                       nullptr))
            return note_error();
        text.remove_prefix(written);
    }
    return true;
}

}  // namespace

void start() {
    session.input = GetStdHandle(STD_INPUT_HANDLE);
    session.output = GetStdHandle(STD_OUTPUT_HANDLE);
    session.input_console = GetConsoleMode(session.input, &session.original_input_mode) != 0;
    CONSOLE_SCREEN_BUFFER_INFO info;
    session.output_console = GetConsoleScreenBufferInfo(session.output, &info) != 0;
    if (session.output_console) {
        session.window = info.srWindow;
        session.colours = info.wAttributes;
    }
    if (session.input_console) {
        // Keys one by one, unechoed; Ctrl+C keeps its usual effect.
        SetConsoleMode(session.input,
                       (session.original_input_mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) |
                           ENABLE_PROCESSED_INPUT);
        give_back(Taken::terminal_modes, {.at_exit = restore_mode});
    }
}

bool clear() {
    if (!session.output_console) return true;
    const DWORD width = static_cast<DWORD>(session.window.Right - session.window.Left) + 1;
    for (SHORT row = session.window.Top; row <= session.window.Bottom; ++row) {
        DWORD done = 0;
        const COORD at{session.window.Left, row};
        if (!FillConsoleOutputCharacterA(session.output, ' ', width, at, &done) ||
            !FillConsoleOutputAttribute(session.output, session.colours, width, at, &done))
            return note_error();
    }
    SetConsoleCursorPosition(session.output, COORD{session.window.Left, session.window.Top});
    return true;
}

// Text goes out in the system's ANSI code page, as the console shows it meanwhile.
bool write(std::string_view text) {
    if (!session.output_console) return write_file(text);
    const UINT page = GetConsoleOutputCP();
    SetConsoleOutputCP(GetACP());
    const bool written = write_cells(text);
    SetConsoleOutputCP(page);
    return written;
}

// Waits in ReadConsoleInput, which blocks until the console has input for it.
std::optional<Key> read_key() {
    if (!session.input_console) {
        char c;
        DWORD read = 0;
        if (!ReadFile(session.input, &c, 1, &read, nullptr)) {
            note_error();
            return std::nullopt;
        }
        if (read == 0) {
            session.error_text = "end of input";
            return std::nullopt;
        }
        return Key::character(static_cast<std::uint8_t>(c));
    }
    for (;;) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputA(session.input, &record, 1, &read)) {
            note_error();
            return std::nullopt;
        }
        if (read == 0 || record.EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
        const auto key = session.decoder.feed({k.bKeyDown != 0, k.wVirtualKeyCode,
                                               static_cast<std::uint8_t>(k.uChar.AsciiChar),
                                               k.dwControlKeyState});
        if (key) return key;
    }
}

bool keys_from_terminal() {
    return session.input_console;
}

// Sleep takes whole milliseconds and may wake before them; each sleep asks for the time left
// rounded up, until the deadline has passed.
void pause_until(std::chrono::steady_clock::time_point deadline) {
    using std::chrono::steady_clock;
    for (auto now = steady_clock::now(); now < deadline; now = steady_clock::now())
        Sleep(static_cast<DWORD>(milliseconds_until(deadline, now)));
}

std::string last_error() {
    return session.error_text;
}

}  // namespace traktory::console
