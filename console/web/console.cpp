// The console in a web page: a terminal on the page (xterm.js), which takes the text as an
// xterm does and sends for each key the bytes an xterm sends, so that the terminal's text
// and the terminal decoder serve it as they serve a real terminal. Every wait returns to the
// browser and comes back where it left off. console.js is the terminal's side.
//
// Of console_backend.h's duties it leaves out taking the console over and giving it back (2
// to 4): the page's terminal takes keys one by one, unechoed, from the page's start, and is
// never a pipe or a file, so keys_from_terminal() is always true (8). A pause does not sleep
// the thread (9): it returns to the browser until the deadline.

#include <emscripten.h>

#include <chrono>
#include <cstdint>

#include "console/internal/console_backend.h"
#include "console/internal/terminal_charset.h"
#include "console/internal/terminal_text.h"
#include "keys/terminal_keys.h"
#include "runtime/deadline.h"

extern "C" {
// Hands bytes to the page's terminal; false when the page has none.
bool traktory_console_write(const char* bytes, int length);
// The oldest bytes typed and not yet taken, at most capacity of them, and how many
// milliseconds ago they arrived; -1 when nothing waits.
int traktory_console_take(std::uint8_t* bytes, int capacity, double* age_ms);
// Returns to the browser until something is typed or timeout_ms have passed (without limit
// when negative); false when the page has no terminal to type in.
bool traktory_console_wait(int timeout_ms);
}

namespace traktory::console {
namespace {

using Clock = std::chrono::steady_clock;

// Everything the console keeps from the start to the end of the page's program.
struct ConsoleSession {
    // The page's terminal is an xterm that speaks UTF-8 and knows no other keys.
    TerminalCharset charset = utf8_charset();
    TerminalInput input;  // what was typed, with the time each piece arrived
    // Why the last call failed.
    std::string error_text;
} session;

// Takes in what was typed, each piece with the time it arrived.
void take_typed() {
    std::uint8_t bytes[256];
    double age_ms = 0;
    for (int length; (length = traktory_console_take(bytes, sizeof bytes, &age_ms)) >= 0;)
        session.input.add({bytes, static_cast<std::size_t>(length)},
                          Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double, std::milli>(age_ms)));
}

bool write_bytes(const std::string& bytes) {
    if (traktory_console_write(bytes.data(), static_cast<int>(bytes.size()))) return true;
    session.error_text = "the page has no terminal";
    return false;
}

}  // namespace

// The terminal takes keys one by one from the start and echoes nothing itself; there is no
// mode to give back.
void start() {}

bool clear() {
    return write_bytes("\x1b[H\x1b[2J");
}

bool write(std::string_view text) {
    return write_bytes(terminal_text(text, session.charset, true, true));
}

std::optional<Key> read_key() {
    for (;;) {
        take_typed();
        const auto now = Clock::now();
        const auto next = session.input.next(now);
        if (next.key) return next.key;
        // Without a key begun, wait for one without limit.
        const int timeout_ms = next.wait_until ? milliseconds_until(*next.wait_until, now) : -1;
        if (!traktory_console_wait(timeout_ms)) {
            session.error_text = "the page has no terminal";
            return std::nullopt;
        }
    }
}

bool keys_from_terminal() {
    return true;
}

// Keys typed meanwhile wait in the page with the time they arrived. A browser's timeout
// never ends before its time, so one sleep takes the whole pause: asked again after it, a
// clock as coarse as Firefox's (whole milliseconds, with jitter) says in one pause of ten that
// a millisecond is left, and a timeout that short takes 4 ms and more once timeouts nest.
void pause_until(Clock::time_point deadline) {
    const int left = milliseconds_until(deadline, Clock::now());
    if (left > 0) emscripten_sleep(static_cast<unsigned>(left));
}

std::string last_error() {
    return session.error_text;
}

}  // namespace traktory::console
