#include "console/crt.h"

#include <chrono>
#include <optional>
#include <string>

#include "console/internal/console_backend.h"
#include "console/internal/line_edit.h"
#include "keys/keys.h"
#include "runtime/system.h"

namespace traktory {
namespace {

std::optional<std::uint8_t> pending_code;  // second half of an extended key

[[noreturn]] void io_error(std::string_view call) {
    fail_console(call, console::last_error());
}

void show(std::string_view text) {
    if (!console::write(text)) io_error("output");
}

Key next_key() {
    const auto key = console::read_key();
    if (!key) io_error("input");
    return *key;
}

}  // namespace

void init_console() {
    console::start();
}

}  // namespace traktory

using namespace traktory;

// Each procedure that waits or writes first calls before_waiting(), which runs the graphics
// library's hand-over (hand_over_picture in graph/graph.cpp, registered by the first
// InitGraph): the picture drawn before it reaches the screen, so that the console never runs
// ahead of the window.

void ClrScr() {
    before_waiting();
    if (!console::clear()) io_error("output");
}

void Writeln(std::string_view text) {
    before_waiting();
    std::string line(text);
    line += "\r\n";
    show(line);
}

char ReadKey() {
    before_waiting();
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
    before_waiting();
    LineEditor editor(console::keys_from_terminal() ? LineEditor::kEnterEnds
                                                    : LineEditor::kEnterOrLfEnds);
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

// The pause counts from the call: handing over the picture first takes from it.
void Delay(std::uint16_t ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    before_waiting();
    console::pause_until(deadline);
}
