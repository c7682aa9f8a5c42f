// The null console: console_backend.h's calls over the state in null_console.h.

#include "console/null/null_console.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "console/internal/console_backend.h"

namespace traktory::console {
namespace {

// Shared by all the calls, and start() resets none of it, so what one test leaves here the next
// one finds.
NullConsole state;
std::string error_text;

bool output_failed() {
    if (!state.output_fails) return false;
    error_text = "the null console's output fails";
    return true;
}

}  // namespace

NullConsole& null_console() {
    return state;
}

void type(std::string_view text) {
    // The cast keeps bytes above 127 at 128 to 255 where char is signed.
    for (const char c : text) state.keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
}

void start() {
    state.started = true;
}

bool clear() {
    // A failed clear is not counted and leaves the written text as it was.
    if (output_failed()) return false;
    ++state.clears;
    state.written.clear();
    return true;
}

bool write(std::string_view text) {
    if (output_failed()) return false;
    state.written += text;
    return true;
}

std::optional<Key> read_key() {
    // The end of input does not last: keys queued later are read as usual.
    if (state.keys.empty()) {
        error_text = "end of input";
        return std::nullopt;
    }
    const Key key = state.keys.front();
    state.keys.pop_front();
    return key;
}

bool keys_from_terminal() {
    return state.from_terminal;
}

void pause_until(std::chrono::steady_clock::time_point deadline) {
    ++state.pauses;
    const auto left = deadline - std::chrono::steady_clock::now();
    // No time passes in a pause, so deadlines 10 ms and 20 ms ahead add up to about 30 ms.
    if (left > left.zero()) state.slept += left;
}

std::string last_error() {
    return error_text;
}

}  // namespace traktory::console
