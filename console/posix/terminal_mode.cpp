#include "console/posix/terminal_mode.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "console/posix/console_session.h"

namespace traktory::console {
namespace {

// Writes the bytes once, ignoring a failure: nothing can be done about it in a signal
// handler or at exit.
void write_raw(const std::string& bytes) {
    if (!bytes.empty() && ::write(STDOUT_FILENO, bytes.data(), bytes.size()) < 0) {
        // Nothing to be done about a terminal that cannot be written to here.
    }
}

// Both are safe in a signal handler: tcsetattr and write only.
void apply_keywise_mode() {
    tcsetattr(STDIN_FILENO, TCSANOW, &session.modes.keywise);
    write_raw(session.modes.take_sequence);
}
void restore_mode() {
    write_raw(session.modes.give_back_sequence);
    tcsetattr(STDIN_FILENO, TCSANOW, &session.modes.original);
}

void on_fatal_signal(int signal) {
    restore_mode();
    // The handler was reset on entry, so this ends the process the default way.
    (void)raise(signal);
}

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

// Gives the terminal back, stops the process the default way, and takes the terminal again
// once continued.
void on_stop_signal(int) {
    const int saved = errno;
    restore_mode();
    install(SIGTSTP, SIG_DFL, 0);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    (void)raise(SIGTSTP);
    // Continued.
    install(SIGTSTP, on_stop_signal, SA_RESTART);
    if (in_foreground()) apply_keywise_mode();
    session.continued = 1;
    errno = saved;
}

// Continued after any stop, also one by SIGSTOP that no handler sees: takes the terminal
// again.
void on_continue_signal(int) {
    const int saved = errno;
    if (in_foreground()) apply_keywise_mode();
    session.continued = 1;
    errno = saved;
}

}  // namespace

void take_terminal() {
    TerminalModes& modes = session.modes;
    modes.keywise = modes.original;
    modes.keywise.c_lflag &= ~(ICANON | ECHO | IEXTEN);
    modes.keywise.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    modes.keywise.c_cc[VMIN] = 1;
    modes.keywise.c_cc[VTIME] = 0;
    (void)std::atexit(restore_mode);  // fails only when the C library is out of room
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        install_unless_ignored(signal, on_fatal_signal, SA_RESETHAND | SA_NODEFER);
    install_unless_ignored(SIGTSTP, on_stop_signal, SA_RESTART);
    install(SIGCONT, on_continue_signal, SA_RESTART);
    apply_keywise_mode();
}

bool in_foreground() {
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

}  // namespace traktory::console
