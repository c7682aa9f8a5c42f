// The console on a POSIX terminal: the calls of console_backend.h, and the writing. The
// taking in of input, the terminal's modes and signals, its database entry and the locale's
// character set each have their own file beside this one; their state is kept in the one
// ConsoleSession.
//
// It leaves none of console_backend.h's duties out; it is the one that needs them all, with a
// terminal's bytes to time (10), its modes to give back on signals and stops (3), and the
// locale's character set (6).

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <utility>

#include "console/internal/console_backend.h"
#include "console/internal/terminal_text.h"
#include "console/internal/wait_time.h"
#include "console/posix/console_session.h"
#include "console/posix/input.h"
#include "console/posix/locale_charset.h"
#include "console/posix/terminal_database.h"
#include "console/posix/terminal_mode.h"

namespace traktory::console {

ConsoleSession session;

namespace {

using Clock = std::chrono::steady_clock;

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

// A write that may wait for the output for good (a terminal that reads nothing more) takes
// the ending signals, as the console's other waits do, so that they still end the program.
ssize_t write_taking_signals(std::string_view bytes) {
    sigset_t outside;
    pthread_sigmask(SIG_SETMASK, &session.waiting_mask, &outside);
    const ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &outside, nullptr);
    errno = error;
    return count;
}

// Writes every byte, going on after a signal and waiting while a terminal that an earlier
// program left non-blocking is full; false, with the error noted, when the output fails.
bool write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = write_taking_signals(bytes);
        if (count < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // An error or a hang-up shows in the next write.
                pollfd writable{STDOUT_FILENO, POLLOUT, 0};
                ppoll(&writable, 1, nullptr, &session.waiting_mask);
                continue;
            }
            session.error_text = std::strerror(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// Console text as the output takes it: a terminal, or a file or a pipe.
std::string as_shown(std::string_view text) {
    const bool moves_by_escapes = !session.clear_sequence.empty();
    return terminal_text(text, session.charset, session.output_tty, moves_by_escapes);
}

// The terminal's size as it tells it, or the common 24 x 80 where it does not.
ScreenSize screen_size() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return {};
    return {size.ws_row, size.ws_col};
}

// After a stop the shell has written over the screen: show again what it showed.
void show_again() {
    if (!session.output_tty || session.clear_sequence.empty()) return;
    write_all(session.clear_sequence + session.shown.redraw());
}

}  // namespace

void start() {
    hold_closed_descriptor(STDIN_FILENO, O_WRONLY);
    hold_closed_descriptor(STDOUT_FILENO, O_RDONLY);
    hold_closed_descriptor(STDERR_FILENO, O_RDONLY);
    // A closed pipe on the output is an output error of its own, not a reason to die.
    (void)std::signal(SIGPIPE, SIG_IGN);
    // A pause ends as soon after its deadline as the system wakes the program, not up to the
    // 50 us later that the kernel otherwise takes to gather wake-ups: a race pauses 200 times
    // a second, and would run that much slower than it asks. The threads started from here
    // on inherit it.
    (void)prctl(PR_SET_TIMERSLACK, 1UL);
    session.output_tty = isatty(STDOUT_FILENO);
    session.input_tty = tcgetattr(STDIN_FILENO, &session.modes.original) == 0;
    session.charset = locale_charset();
    TerminalAbilities abilities;
    if (session.output_tty) abilities = read_terminal_database(session.input_tty);
    session.clear_sequence = abilities.clear_sequence;
    session.modes.take_sequence = abilities.take_sequence;
    session.modes.give_back_sequence = abilities.give_back_sequence;
    if (!session.charset.utf8) {
        abilities.keyboard.typed = session.charset.typed;
        abilities.keyboard.multibyte = session.charset.multibyte;
    }
    session.input = TerminalInput(std::move(abilities.keyboard));
    if (session.input_tty) {
        take_terminal();
        start_early_input();
    }
}

// Only a terminal that can clear itself is cleared.
bool clear() {
    if (session.output_tty) wait_for_foreground(SIGTTOU);
    session.shown.clear();
    return !session.output_tty || write_all(session.clear_sequence);
}

bool write(std::string_view text) {
    if (session.output_tty) {
        wait_for_foreground(SIGTTOU);
        session.shown.write(text, session.charset, screen_size());
    }
    return write_all(as_shown(text));
}

// The oldest key typed into the window, where it came before every byte the terminal has
// sent that is not a key yet (none come from a pipe or a file: there the window's wait).
std::optional<Key> key_from_window() {
    take_keys_from_window();
    if (session.window_keys.empty()) return std::nullopt;
    const WindowKey& oldest = session.window_keys.front();
    if (session.input_tty) {
        const auto terminal = session.input.first_arrival();
        if (terminal && *terminal < oldest.arrived) return std::nullopt;
    } else if (!session.piped.empty()) {
        return std::nullopt;
    }
    const Key key{oldest.extended, oldest.code};
    session.window_keys.pop_front();
    return key;
}

// Input that is not a terminal gives its bytes as keys; a terminal's bytes are decoded. Keys
// typed into the window come among them in the order they arrived.
std::optional<Key> read_key() {
    stop_early_input();
    for (;;) {
        wait_for_foreground(SIGTTIN);
        if (session.continued) {
            session.continued = 0;
            show_again();
        }
        if (const auto key = key_from_window()) return key;
        if (!session.input_tty) {
            if (!session.piped.empty()) {
                const Key key = Key::character(session.piped.front());
                session.piped.pop_front();
                return key;
            }
            if (!read_input(std::nullopt)) return std::nullopt;
            continue;
        }
        const auto next = session.input.next(Clock::now());
        if (next.key) return next.key;
        // Without a key begun, wait for one without limit.
        if (!read_input(next.wait_until)) return std::nullopt;
    }
}

bool keys_from_terminal() {
    return session.input_tty;
}

// Sleeps waiting for a terminal's input, so that keys are taken in when they arrive.
void pause_until(Clock::time_point deadline) {
    stop_early_input();
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        if (!session.input_tty || session.input_lost || !in_foreground()) {
            const timespec left = time_until(deadline, now);
            ppoll(nullptr, 0, &left, &session.waiting_mask);
            continue;
        }
        read_input(deadline);
    }
}

std::string last_error() {
    return session.error_text;
}

}  // namespace traktory::console
