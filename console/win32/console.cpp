// The console on Windows: the console window that was visible at start, written cell by
// cell in its start-up colours, and keys from its input records.

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/internal/console_backend.h"
#include "keys/key_records.h"

namespace traktory::console {
namespace {

HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
bool input_console = false;
bool output_console = false;
DWORD original_input_mode = 0;
SMALL_RECT window{};  // the part of the buffer that was visible at start
WORD colours = 0;     // the console's colours at start
std::string error_text;
KeyRecordDecoder decoder;

void restore_mode() {
    SetConsoleMode(input, original_input_mode);
}

bool note_error() {
    const DWORD code = GetLastError();
    char text[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   text, sizeof text, nullptr);
    error_text = text;
    while (!error_text.empty() && (error_text.back() == '\n' || error_text.back() == '\r'))
        error_text.pop_back();
    if (error_text.empty()) error_text = "error " + std::to_string(code);
    return false;
}

COORD cursor() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(output, &info);
    return info.dwCursorPosition;
}

// Moves the window's rows up by one and blanks the last.
bool scroll_window() {
    SMALL_RECT rows = window;
    rows.Top = static_cast<SHORT>(window.Top + 1);
    CHAR_INFO blank;
    blank.Char.AsciiChar = ' ';
    blank.Attributes = colours;
    return ScrollConsoleScreenBufferA(output, &rows, &window, COORD{window.Left, window.Top},
                                      &blank) != 0;
}

bool put(COORD at, const char* text, DWORD length) {
    DWORD written = 0;
    const std::vector<WORD> attributes(length, colours);
    return WriteConsoleOutputCharacterA(output, text, length, at, &written) &&
           WriteConsoleOutputAttribute(output, attributes.data(), length, at, &written);
}

bool write_cells(std::string_view text) {
    COORD at = cursor();
    auto next_row = [&] {
        if (at.Y < window.Bottom) {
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
                if (at.X > window.Left) --at.X;
                break;
            case 13:
                at.X = window.Left;
                break;
            case 10:
                if (!next_row()) return note_error();
                break;
            default:
                if (!put(at, &c, 1)) return note_error();
                if (at.X < window.Right) {
                    ++at.X;
                } else {
                    at.X = window.Left;
                    if (!next_row()) return note_error();
                }
        }
    }
    SetConsoleCursorPosition(output, at);
    return true;
}

bool write_file(std::string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
            return note_error();
        text.remove_prefix(written);
    }
    return true;
}

}  // namespace

void start() {
    input = GetStdHandle(STD_INPUT_HANDLE);
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    input_console = GetConsoleMode(input, &original_input_mode) != 0;
    CONSOLE_SCREEN_BUFFER_INFO info;
    output_console = GetConsoleScreenBufferInfo(output, &info) != 0;
    if (output_console) {
        window = info.srWindow;
        colours = info.wAttributes;
    }
    if (input_console) {
        // Keys one by one, unechoed; Ctrl+C keeps its usual effect.
        SetConsoleMode(input, (original_input_mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) |
                                  ENABLE_PROCESSED_INPUT);
        std::atexit(restore_mode);
    }
}

bool clear() {
    if (!output_console) return true;
    const DWORD width = static_cast<DWORD>(window.Right - window.Left + 1);
    for (SHORT row = window.Top; row <= window.Bottom; ++row) {
        DWORD done = 0;
        const COORD at{window.Left, row};
        if (!FillConsoleOutputCharacterA(output, ' ', width, at, &done) ||
            !FillConsoleOutputAttribute(output, colours, width, at, &done))
            return note_error();
    }
    SetConsoleCursorPosition(output, COORD{window.Left, window.Top});
    return true;
}

// Text goes out in the system's ANSI code page, as the console shows it meanwhile.
bool write(std::string_view text) {
    if (!output_console) return write_file(text);
    const UINT page = GetConsoleOutputCP();
    SetConsoleOutputCP(GetACP());
    const bool written = write_cells(text);
    SetConsoleOutputCP(page);
    return written;
}

// Waits in ReadConsoleInput, which blocks until the console has input for it.
std::optional<Key> read_key() {
    if (!input_console) {
        char c;
        DWORD read = 0;
        if (!ReadFile(input, &c, 1, &read, nullptr)) {
            note_error();
            return std::nullopt;
        }
        if (read == 0) {
            error_text = "end of input";
            return std::nullopt;
        }
        return Key::character(static_cast<std::uint8_t>(c));
    }
    for (;;) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputA(input, &record, 1, &read)) {
            note_error();
            return std::nullopt;
        }
        if (read == 0 || record.EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
        const auto key =
            decoder.feed({k.bKeyDown != 0, k.wVirtualKeyCode,
                          static_cast<std::uint8_t>(k.uChar.AsciiChar), k.dwControlKeyState});
        if (key) return key;
    }
}

bool keys_from_terminal() {
    return input_console;
}

void pause_until(std::chrono::steady_clock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
}

std::string last_error() {
    return error_text;
}

}  // namespace traktory::console
