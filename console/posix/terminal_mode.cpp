#include "console/posix/terminal_mode.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <new>
#include <vector>

#include "console/posix/console_session.h"
#include "runtime/system.h"

namespace traktory::console {
namespace {

// The terminal's output as a description of its own that never blocks, so that a terminal
// that reads nothing more cannot hold the program's end for good; the output's own, which
// the shell shares, stays as it is. Any other output as it is: a file opened anew would be
// written from its start. Safe in a signal handler: open only.
int nonblocking_output() {
    if (!session.output_tty) return STDOUT_FILENO;
    const int fd = open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return fd >= 0 ? fd : STDOUT_FILENO;
}

// Writes the bytes, waiting a while for a terminal that is full, and ignoring a failure:
// nothing can be done about it in a signal handler or at exit. Safe in a signal handler:
// open, write, poll and close only.
void write_raw(const std::string& bytes) {
    constexpr int kPatienceMs = 1000;
    const int out = nonblocking_output();
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t count = ::write(out, at, left);
        if (count > 0) {
            at += count;
            left -= static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        pollfd writable{out, POLLOUT, 0};
        if (count < 0 && errno == EAGAIN && poll(&writable, 1, kPatienceMs) > 0) continue;
        break;
    }
    if (out != STDOUT_FILENO) close(out);
}

// Whether the terminal is in the modes given, as far as the program sets them.
bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// The modes to leave on the terminal at the end: those found at the start, when the terminal
// is still in the program's own. Otherwise something else set it meanwhile (another copy that
// started later and ended first, giving back the modes it found; the user's stty), and what
// the program found may have been another copy's: then the terminal is left as it is, but
// never key by key. Safe in a signal handler: tcgetattr only.
termios modes_to_leave() {
    termios now{};
    if (tcgetattr(STDIN_FILENO, &now) != 0 || same_modes(now, session.modes.keywise))
        return session.modes.original;
    now.c_lflag |= ICANON | ECHO | IEXTEN;
    now.c_iflag |= ICRNL | IXON;
    return now;
}

// Each does its work only when the terminal is not as it leaves it already: taken twice,
// xterm's saved Meta mode would be the program's own, which the give-back would then keep;
// and a program in the background, which gave the terminal back when it was stopped, must
// not touch it at exit. Both are safe in a signal handler: an atomic exchange, tcsetattr,
// write and poll only.
void apply_keywise_mode() {
    if (session.modes.taken.exchange(true)) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &session.modes.keywise);
    write_raw(session.modes.take_sequence);
}
void restore_mode() {
    if (!session.modes.taken.exchange(false)) return;
    const int saved = errno;
    write_raw(session.modes.give_back_sequence);
    const termios left = modes_to_leave();
    tcsetattr(STDIN_FILENO, TCSANOW, &left);
    errno = saved;
}

// Every signal whose default action ends the process, with a core file or without; SIGKILL
// aside, which no handler sees, and SIGPIPE, which start() ignores.
std::vector<int> ending_signals() {
    std::vector<int> signals{SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,
                             SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM,
                             SIGTERM, SIGXCPU, SIGXFSZ, SIGPROF, SIGSYS,  SIGVTALRM};
#ifdef __linux__
    // Elsewhere these are missing or ignored by default.
    signals.insert(signals.end(), {SIGSTKFLT, SIGPOLL, SIGPWR});
#endif
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
#endif
    return signals;
}

// Whether the signal reports a fault of the instruction it interrupted, which runs again when
// the handler returns.
bool faulted(int signal, const siginfo_t* info) {
    const bool fault_signal =
        signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE;
    return fault_signal && info->si_code > 0;  // set by the kernel, not sent
}

// Gives back the terminal and everything else the program took (restore_mode among what is
// given back at once), then ends the process as the signal does by default, with its status
// and a core file where the system writes one. The handler was reset on entry.
void on_ending_signal(int signal, siginfo_t* info, void*) {
    give_back_at_once();
    // The fault comes again, now to the default action, and the core file shows it as it was.
    if (faulted(signal, info)) return;
    // Open here, whatever the mask the handler returns to holds (taken_in_waits).
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, signal);
    pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
    (void)raise(signal);
}

// Whether the signal is one a thread's own instruction raises (a fault, abort), which must be
// taken at once, where it happens.
bool raised_by_the_thread(int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE ||
           signal == SIGTRAP || signal == SIGABRT || signal == SIGSYS;
}

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// Whether the signal still has its default action: one ignored when the program started (as
// under nohup) stays ignored, and one that a library handles before main (a profiler's
// SIGPROF, a sanitizer's SIGSEGV) stays with it.
bool at_default(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == SIG_DFL;
}

// A handler for a stack overflow needs a stack of its own.
void give_handlers_a_stack() {
    static std::vector<char> stack;
    // Without the memory for it, the handlers go without (thread_signals.cpp says why).
    try {
        stack.resize(std::size_t{64} * 1024);
    } catch (const std::bad_alloc&) {
        return;
    }
    stack_t alternate{};
    alternate.ss_sp = stack.data();
    alternate.ss_size = stack.size();
    sigaltstack(&alternate, nullptr);
}

// Takes over the ending signals; those sent from outside go into the set given, to be taken
// only while the program waits.
void take_over_ending_signals(sigset_t& sent) {
    give_handlers_a_stack();
    for (int signal : ending_signals()) {
        if (!at_default(signal)) continue;
        if (!raised_by_the_thread(signal)) sigaddset(&sent, signal);
        struct sigaction action {};
        action.sa_sigaction = on_ending_signal;
        action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

// Continued: the terminal is the program's again, when it is in the foreground.
void take_terminal_again() {
    if (in_foreground()) apply_keywise_mode();
    session.continued = 1;
}

// Gives the terminal back, stops the process the default way, and takes the terminal again
// once continued (as the handler of SIGCONT does too, whichever comes first).
void on_stop_signal(int) {
    const int saved = errno;
    restore_mode();
    install(SIGTSTP, SIG_DFL, 0);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    (void)raise(SIGTSTP);
    install(SIGTSTP, on_stop_signal, SA_RESTART);
    take_terminal_again();
    errno = saved;
}

// Continued after any stop, also one by SIGSTOP that no handler sees.
void on_continue_signal(int) {
    const int saved = errno;
    take_terminal_again();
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
    give_back(Taken::terminal_modes, {.at_exit = restore_mode, .at_once = restore_mode});
    // The signals sent from outside are taken only while the program's thread waits (in
    // ppoll, with waiting_mask), not wherever they fall: a handler there runs between two
    // instructions of its own, and a run-time that holds an asynchronous signal back to a
    // point of its own (ThreadSanitizer's) drops one now and then. A wait is never long:
    // the menu waits for keys, a race pauses at every frame, the server's answers are
    // bounded. SIGCONT is one of them, so that a continue between the check of continued and
    // the wait ends the wait instead of waiting for the next key.
    sigset_t taken_in_waits;
    sigemptyset(&taken_in_waits);
    take_over_ending_signals(taken_in_waits);
    if (at_default(SIGTSTP)) {
        install(SIGTSTP, on_stop_signal, SA_RESTART);
        sigaddset(&taken_in_waits, SIGTSTP);
    }
    install(SIGCONT, on_continue_signal, SA_RESTART);
    sigaddset(&taken_in_waits, SIGCONT);
    pthread_sigmask(SIG_BLOCK, &taken_in_waits, &session.waiting_mask);
    apply_keywise_mode();
}

void wait_for_foreground(int job_signal) {
    if (!session.input_tty) return;
    if (!in_foreground()) {
        if (!at_default(job_signal)) return;
        // Stops the program's process group, as the kernel stops a job that reads from its
        // terminal or writes to it in the background, until it is continued; an orphaned
        // group, which nothing could continue, the kernel does not stop.
        (void)kill(0, job_signal);
        if (!in_foreground()) return;
    }
    // In the foreground again, by whatever way: the terminal is the program's.
    if (!session.modes.taken) take_terminal_again();
}

bool in_foreground() {
    const pid_t owner = tcgetpgrp(STDIN_FILENO);
    // A terminal that is not the process's controlling one (as after setsid) has no job
    // control to stop a read or a change of its modes.
    return owner == getpgrp() || (owner == -1 && errno == ENOTTY);
}

}  // namespace traktory::console
