// The console on a POSIX terminal: termios for the key-by-key mode, the terminal database
// for what the terminal can do and what its keys send, the locale for its character set,
// and signals to give the terminal back whenever the process stops or dies.

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

#include "console/internal/console_backend.h"
#include "console/internal/terminal_text.h"
#include "keys/terminal_keys.h"

// The terminal database; after the standard headers, since it defines many short macros.
#include <term.h>

namespace traktory::console {
namespace {

using Clock = std::chrono::steady_clock;

bool input_tty = false;
bool output_tty = false;
termios original{};
termios keywise{};
std::string error_text;
bool input_lost = false;

TerminalCharset charset = utf8_charset();
TerminalInput input;
std::deque<std::uint8_t> piped;  // bytes from a pipe or a file, each a key

// What the terminal can do. Without a way to clear it (a dumb terminal) no escape sequence
// is sent at all.
std::string clear_sequence = "\x1b[H\x1b[2J";
bool moves_by_escapes = true;
// Written when the program takes the terminal and when it gives it back: the keypad's
// transmit mode, and xterm's Meta-sends-Escape mode, saved and restored.
std::string take_sequence;
std::string give_back_sequence;

// What the console shows since it was last cleared, to show it again after a stop.
std::string shown;
volatile std::sig_atomic_t continued = 0;

void write_raw(const std::string& bytes) {
    if (!bytes.empty() && ::write(STDOUT_FILENO, bytes.data(), bytes.size()) < 0) {
        // Nothing to be done about a terminal that cannot be written to here.
    }
}

bool foreground() {
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// Both are safe in a signal handler: tcsetattr and write only.
void apply_keywise_mode() {
    tcsetattr(STDIN_FILENO, TCSANOW, &keywise);
    write_raw(take_sequence);
}
void restore_mode() {
    write_raw(give_back_sequence);
    tcsetattr(STDIN_FILENO, TCSANOW, &original);
}

void on_fatal_signal(int signal) {
    restore_mode();
    // The handler was reset on entry, so this ends the process the default way.
    raise(signal);
}

void on_stop_signal(int);

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// A signal ignored when the program started (as under nohup) stays ignored.
void install_unless_ignored(int signal, void (*handler)(int), int flags) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
    install(signal, handler, flags);
}

void on_stop_signal(int) {
    const int saved = errno;
    restore_mode();
    install(SIGTSTP, SIG_DFL, 0);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    // Continued.
    install(SIGTSTP, on_stop_signal, SA_RESTART);
    if (foreground()) apply_keywise_mode();
    continued = 1;
    errno = saved;
}

void on_continue_signal(int) {
    const int saved = errno;
    if (foreground()) apply_keywise_mode();
    continued = 1;
    errno = saved;
}

// A closed standard descriptor would be taken by the next file the process opens (the
// X connection, say); hold it with /dev/null opened the wrong way, so it fails on use.
void hold_closed_descriptor(int fd, int flags) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
    const int held = open("/dev/null", flags);
    if (held >= 0 && held != fd) {
        dup2(held, fd);
        close(held);
    }
}

// One character through iconv, or nothing where the conversion has none.
std::optional<std::string> convert(const char* to, const char* from, std::string text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    char out[16];
    char* in_at = text.data();
    std::size_t in_left = text.size();
    char* out_at = out;
    std::size_t out_left = sizeof out;
    const bool done =
        iconv(cd, &in_at, &in_left, &out_at, &out_left) != static_cast<size_t>(-1) && in_left == 0;
    iconv_close(cd);
    if (!done) return std::nullopt;
    return std::string(out, static_cast<std::size_t>(out_at - out));
}

std::string utf32(char32_t u) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return bytes;
}

// The locale's character set, as every terminal program takes it.
TerminalCharset locale_charset() {
    std::setlocale(LC_CTYPE, "");
    const std::string codeset = nl_langinfo(CODESET);
    if (codeset == "UTF-8") return utf8_charset();
    return single_byte_charset(
        [&](char32_t u) -> std::optional<std::uint8_t> {
            const auto b = convert(codeset.c_str(), "UTF-32LE", utf32(u));
            if (!b || b->size() != 1) return std::nullopt;
            return static_cast<std::uint8_t>((*b)[0]);
        },
        [&](std::uint8_t b) -> std::optional<char32_t> {
            const auto u =
                convert("UTF-32LE", codeset.c_str(), std::string(1, static_cast<char>(b)));
            if (!u || u->size() != 4) return std::nullopt;
            char32_t value = 0;
            for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>((*u)[i]);
            return value;
        },
        [](char32_t u) { return convert("ASCII//TRANSLIT", "UTF-32LE", utf32(u)).value_or(""); });
}

std::string expanded;  // what tputs writes, padding taken out
int collect(int c) {
    expanded += static_cast<char>(c);
    return c;
}

// A string capability of the terminal, ready to send; empty where it has none.
std::string capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
    expanded.clear();
    tputs(value, 1, collect);
    return expanded;
}

// The keys the terminal database names for this terminal, by their PC key codes.
std::vector<std::pair<std::string, Key>> named_keys() {
    std::vector<std::pair<std::string, Key>> keys;
    auto add = [&](const char* name, Key key) {
        const std::string sequence = capability(name);
        if (sequence.size() >= 2 && sequence[0] == '\x1b') keys.emplace_back(sequence, key);
    };
    using namespace pc_key;
    const struct {
        const char* plain;
        const char* shifted;
        const char* alt;
        const char* ctrl;
        PcKey key;
    } cursor_keys[] = {
        {"kcuu1", "kri", "kUP3", "kUP5", kUp},      {"kcud1", "kind", "kDN3", "kDN5", kDown},
        {"kcub1", "kLFT", "kLFT3", "kLFT5", kLeft}, {"kcuf1", "kRIT", "kRIT3", "kRIT5", kRight},
        {"khome", "kHOM", "kHOM3", "kHOM5", kHome}, {"kend", "kEND", "kEND3", "kEND5", kEnd},
        {"kich1", "kIC", "kIC3", "kIC5", kInsert},  {"kdch1", "kDC", "kDC3", "kDC5", kDelete},
        {"kpp", "kPRV", "kPRV3", "kPRV5", kPageUp}, {"knp", "kNXT", "kNXT3", "kNXT5", kPageDown},
    };
    for (const auto& k : cursor_keys) {
        add(k.plain, k.key.with(Modifier::none));
        add(k.shifted, k.key.with(Modifier::shift));
        add(k.alt, k.key.with(Modifier::alt));
        add(k.ctrl, k.key.with(Modifier::ctrl));
    }
    add("kcbt", kShiftTab.with(Modifier::none));
    add("kb2", kCenter.with(Modifier::none));
    // F1 .. F12, then with Shift, Ctrl and Alt, as xterm numbers them.
    const Modifier by_block[] = {Modifier::none, Modifier::shift, Modifier::ctrl, Modifier::none,
                                 Modifier::alt};
    for (int block = 0; block < 5; ++block) {
        if (block == 3) continue;  // Ctrl with Shift takes Ctrl's codes, named already
        for (int n = 1; n <= 12; ++n) {
            const std::string name = "kf" + std::to_string(block * 12 + n);
            add(name.c_str(), function(n).with(by_block[block]));
        }
    }
    return keys;
}

// Learns from the terminal database what the terminal can do, for a terminal it knows; an
// unknown one is spoken to as the common terminals are.
TerminalKeyboard learn_terminal() {
    TerminalKeyboard keyboard;
    int status = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &status) != 0) return keyboard;
    clear_sequence = capability("clear");
    moves_by_escapes = !clear_sequence.empty();
    keyboard.sequences = named_keys();
    if (!input_tty) return keyboard;
    take_sequence = capability("smkx");
    give_back_sequence = capability("rmkx");
    const char* term = std::getenv("TERM");
    if (term && std::string_view(term).starts_with("xterm")) {
        // Alt with a key as Esc and the key, not the key with its eighth bit set.
        take_sequence += "\x1b[?1036s\x1b[?1036h";
        give_back_sequence = "\x1b[?1036r" + give_back_sequence;
    }
    return keyboard;
}

}  // namespace

void start() {
    hold_closed_descriptor(STDIN_FILENO, O_WRONLY);
    hold_closed_descriptor(STDOUT_FILENO, O_RDONLY);
    hold_closed_descriptor(STDERR_FILENO, O_RDONLY);
    // A closed pipe on the output is an output error of its own, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    output_tty = isatty(STDOUT_FILENO);
    input_tty = tcgetattr(STDIN_FILENO, &original) == 0;
    charset = locale_charset();
    TerminalKeyboard keyboard;
    if (output_tty) keyboard = learn_terminal();
    if (!charset.utf8) keyboard.typed = charset.typed;
    input = TerminalInput(std::move(keyboard));
    if (!input_tty) return;

    keywise = original;
    keywise.c_lflag &= ~(ICANON | ECHO | IEXTEN);
    keywise.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    keywise.c_cc[VMIN] = 1;
    keywise.c_cc[VTIME] = 0;
    std::atexit(restore_mode);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        install_unless_ignored(signal, on_fatal_signal, SA_RESETHAND | SA_NODEFER);
    install_unless_ignored(SIGTSTP, on_stop_signal, SA_RESTART);
    install(SIGCONT, on_continue_signal, SA_RESTART);
    apply_keywise_mode();
}

namespace {

// Takes in what the input has, waiting up to timeout_ms (without limit when negative): the
// number of bytes, 0 when the time ran out or a signal came, nullopt when the input is lost.
std::optional<std::size_t> read_input(int timeout_ms) {
    if (input_lost) return std::nullopt;
    std::uint8_t buffer[256];
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    const int polled = poll(&ready, 1, timeout_ms);
    if (polled == 0 || (polled < 0 && errno == EINTR)) return 0;
    if (polled > 0) {
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count > 0) {
            if (input_tty)
                input.add({buffer, static_cast<std::size_t>(count)}, Clock::now());
            else
                piped.insert(piped.end(), buffer, buffer + count);
            return static_cast<std::size_t>(count);
        }
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
        error_text = count == 0 ? "end of input" : std::strerror(errno);
    } else {
        error_text = std::strerror(errno);
    }
    input_lost = true;
    return std::nullopt;
}

bool write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            error_text = std::strerror(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

std::string as_shown(std::string_view text) {
    return terminal_text(text, charset, output_tty, moves_by_escapes);
}

// After a stop the shell has written over the screen: show again what it showed.
void show_again() {
    if (!output_tty || clear_sequence.empty()) return;
    write_all(clear_sequence + as_shown(shown));
}

}  // namespace

// Input that is not a terminal gives its bytes as keys; a terminal's bytes are decoded.
std::optional<Key> read_key() {
    for (;;) {
        if (continued) {
            continued = 0;
            show_again();
        }
        if (!input_tty) {
            if (!piped.empty()) {
                const Key key = Key::character(piped.front());
                piped.pop_front();
                return key;
            }
            if (!read_input(-1)) return std::nullopt;
            continue;
        }
        const auto now = Clock::now();
        const auto next = input.next(now);
        if (next.key) return next.key;
        // Without a key begun, wait for one without limit.
        int timeout_ms = -1;
        if (next.wait_until)
            timeout_ms = std::max(
                0,
                static_cast<int>(
                    std::chrono::ceil<std::chrono::milliseconds>(*next.wait_until - now).count()));
        if (!read_input(timeout_ms)) return std::nullopt;
    }
}

bool keys_from_terminal() {
    return input_tty;
}

// Sleeps in poll on a terminal's input, so that keys are taken in when they arrive.
void pause_until(Clock::time_point deadline) {
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        if (!input_tty || input_lost || !foreground()) {
            std::this_thread::sleep_for(deadline - now);
            continue;
        }
        read_input(static_cast<int>(left.count()));
    }
}

bool write(std::string_view text) {
    if (output_tty) shown += text;
    return write_all(as_shown(text));
}

// Only a terminal that can clear itself is cleared.
bool clear() {
    shown.clear();
    return !output_tty || write_all(clear_sequence);
}

std::string last_error() {
    return error_text;
}

}  // namespace traktory::console
