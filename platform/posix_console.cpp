// The console on a POSIX terminal: termios for the key-by-key mode, signals to give the
// terminal back whenever the process stops or dies.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_text.h"

namespace traktory::console {
namespace {

constexpr int kEscapeWaitMs = 50;  // how long the rest of an escape sequence may take

bool input_tty = false;
bool output_tty = false;
termios original{};
termios keywise{};
std::string error_text;
std::vector<std::uint8_t> unread;  // bytes read but not yet decoded

bool foreground() {
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

void apply_keywise_mode() {
    tcsetattr(STDIN_FILENO, TCSANOW, &keywise);
}
void restore_mode() {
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
    errno = saved;
}

void on_continue_signal(int) {
    const int saved = errno;
    if (foreground()) apply_keywise_mode();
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

}  // namespace

void start() {
    hold_closed_descriptor(STDIN_FILENO, O_WRONLY);
    hold_closed_descriptor(STDOUT_FILENO, O_RDONLY);
    hold_closed_descriptor(STDERR_FILENO, O_RDONLY);
    // A closed pipe on the output is an output error of its own, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    output_tty = isatty(STDOUT_FILENO);
    input_tty = tcgetattr(STDIN_FILENO, &original) == 0;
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

// Waits up to timeout_ms (without limit when absent) for input and keeps what is there:
// the number of bytes, 0 when the time ran out, nullopt when the input is lost.
std::optional<std::size_t> read_input(std::optional<int> timeout_ms) {
    std::uint8_t buffer[256];
    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        const int ready = poll(&input, 1, timeout_ms.value_or(-1));
        if (ready == 0) return 0;
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count > 0) {
            unread.insert(unread.end(), buffer, buffer + count);
            return static_cast<std::size_t>(count);
        }
        if (count == 0) {
            error_text = "end of input";
            return std::nullopt;
        }
        if (errno == EINTR || errno == EAGAIN) continue;
        break;
    }
    error_text = std::strerror(errno);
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

}  // namespace

// Input that is not a terminal gives its bytes as keys; a terminal's bytes are decoded.
std::optional<Key> read_key() {
    for (;;) {
        if (unread.empty() && !read_input(std::nullopt)) return std::nullopt;
        if (!input_tty) {
            const Key key = Key::character(unread.front());
            unread.erase(unread.begin());
            return key;
        }
        Decoded decoded = decode_key(unread, true);
        // An unfinished sequence waits a moment for its rest, then counts as it stands.
        if (decoded.status == DecodeStatus::incomplete) {
            const auto more = read_input(kEscapeWaitMs);
            if (!more) return std::nullopt;
            if (*more > 0) continue;
            decoded = decode_key(unread, false);
        }
        unread.erase(unread.begin(), unread.begin() + static_cast<long>(decoded.consumed));
        if (decoded.status == DecodeStatus::key) return decoded.key;
    }
}

bool write(std::string_view text) {
    return write_all(terminal_text(text, output_tty));
}

// Only a terminal has a screen to clear.
bool clear() {
    return !output_tty || write_all("\x1b[H\x1b[2J");
}

std::string last_error() {
    return error_text;
}

}  // namespace traktory::console
