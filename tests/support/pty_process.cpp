/*
 * Runs a program on its own pseudo-terminal, types to it and learns how it ended. The constructor
 * forks the program, or with job control a session leader that forks it, and keeps both ends of
 * the terminal open. pump() reads the output into the raw log and the screen, and the waits that
 * read call it between their checks. Screen waits also consult /proc, to give up early once the
 * program sits idle. reap_by() collects the exit status once and keeps it for later calls.
 */
#include "tests/support/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "tests/support/shown_texts.h"
#include "tests/support/spawn.h"

namespace testing_support {

namespace {

[[noreturn]] void exec_program(const std::vector<std::string>& argv,
                               const std::vector<std::string>& env) {
    // The terminal the tests read, in a UTF-8 locale, unless a test says otherwise.
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    change_environment(env);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // _exit skips the exit handlers and stream buffers this child copied from the test; 127 is the
    // code a shell gives for a command it cannot find.
    _exit(127);
}

// Runs the program as the terminal's foreground job and ends the way it ends.
[[noreturn]] void lead_session(const std::vector<std::string>& argv,
                               const std::vector<std::string>& env, int report) {
    (void)std::signal(SIGTTOU, SIG_IGN);
    const pid_t job = fork();
    if (job == 0) {
        // Parent and child both set the group and the foreground, since either may run first and
        // the program must not start in the background.
        setpgid(0, 0);
        // tcsetpgrp from a background group raises SIGTTOU, which would stop the caller were it
        // not ignored; the default comes back before exec, because an ignored signal stays ignored
        // across it.
        tcsetpgrp(STDIN_FILENO, getpid());
        (void)std::signal(SIGTTOU, SIG_DFL);
        exec_program(argv, env);
    }
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    if (write(report, &job, sizeof job) != sizeof job) _exit(126);
    int status = 0;
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    // Dies of the same signal, so that waitpid on the leader tells the test what waitpid on the
    // program would have.
    if (WIFSIGNALED(status)) {
        (void)std::signal(WTERMSIG(status), SIG_DFL);
        (void)raise(WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

}  // namespace

PtyProcess::PtyProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       bool job_control, int rows, int cols)
    : screen_(rows, cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    // Without this the started program would inherit the master, and closing it here would no
    // longer hang up the terminal.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    tcgetattr(slave_, &initial_mode_);
    int report[2];
    if (pipe(report) != 0) return;
    leader_ = fork();
    if (leader_ == 0) {
        close(report[0]);
        setsid();
        const int tty = open(ptsname(master_), O_RDWR);
        ioctl(tty, TIOCSCTTY, 0);
        dup2(tty, 0);
        dup2(tty, 1);
        dup2(tty, 2);
        if (tty > 2) close(tty);
        if (job_control) lead_session(argv, env, report[1]);
        close(report[1]);
        exec_program(argv, env);
    }
    // The parent's own copy of the write end would keep the read below waiting forever if the
    // leader ended without a report.
    close(report[1]);
    pid_ = leader_;
    if (job_control && read(report[0], &pid_, sizeof pid_) != sizeof pid_) pid_ = -1;
    close(report[0]);
}

PtyProcess::~PtyProcess() {
    if (leader_ > 0 && !reaped_) {
        // A pid of -1 means that no program was reported, and kill(-1) would signal every process
        // the test may signal.
        if (pid_ > 0) kill(pid_, SIGKILL);
        kill(leader_, SIGKILL);
        waitpid(leader_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

void PtyProcess::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

void PtyProcess::hang_up() {
    close(master_);
    close(slave_);
    // The -1 tells pump(), mode() and unread_bytes() that the terminal is gone, and keeps the
    // destructor from closing numbers that may since belong to other files.
    master_ = slave_ = -1;
}

namespace {

// A line of a file in /proc, "" where it cannot be read.
std::string first_line(const std::string& path) {
    std::string line;
    std::getline(std::ifstream(path), line);
    return line;
}

// The state of a process or a thread (its folder in /proc), as its stat file gives it: S for
// asleep, T for stopped and so on; 0 where it cannot be read.
char state_of(const std::string& folder) {
    const std::string stat = first_line(folder + "/stat");
    // The state follows the command's name, which is in parentheses and may hold spaces.
    const auto name_end = stat.rfind(')');
    // In "42 (my prog) S 1" the last parenthesis is at 11 and the state at 13. The search runs
    // from the end because a name may itself hold a parenthesis.
    return name_end != std::string::npos && stat.size() > name_end + 2 ? stat[name_end + 2] : 0;
}

// How many times the thread has gone to sleep of itself, or -1.
long sleeps_of(const std::string& task) {
    std::ifstream status(task + "/status");
    const std::string field = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field)) return std::stol(line.substr(field.size()));
    return -1;
}

// Whether the thread sleeps in the console's wait for input with no deadline: ppoll with
// no time given. Reading where a thread waits needs the right to trace it, which a test has
// over the program it started.
bool asleep_waiting_for_input(const std::string& task) {
    if (state_of(task) != 'S') return false;
    std::istringstream call(first_line(task + "/syscall"));
    long number = -1;
    std::string fds, count, timeout;
    // The file gives the call's number and then its arguments in hex, so ppoll's third, a null
    // timeout, reads 0x0. For a running thread it holds the word "running": the first extraction
    // fails and timeout stays empty.
    call >> number >> fds >> count >> timeout;
    return number == SYS_ppoll && timeout == "0x0";
}

int unread_bytes(int fd) {
    int count = 0;
    return fd >= 0 && ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

}  // namespace

bool process_stopped(pid_t pid) {
    return state_of("/proc/" + std::to_string(pid)) == 'T';
}

bool PtyProcess::stopped() const {
    return process_stopped(pid_);
}

bool PtyProcess::at_rest(std::optional<Rest>& rest) const {
    const std::string task = "/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_);
    const long sleeps = sleeps_of(task);
    // The sleep count is read on both sides of the check: if it is equal, the thread did not wake
    // and sleep again in between. The slave's bytes are input the program has not read, the
    // master's are output the test has not read.
    const bool resting = sleeps >= 0 && asleep_waiting_for_input(task) &&
                         sleeps_of(task) == sleeps && unread_bytes(slave_) == 0 &&
                         unread_bytes(master_) == 0;
    if (!resting) {
        rest.reset();
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    // With 40 sleeps seen first and 41 at the next look, the program woke in between, so the time
    // starts anew.
    if (!rest || rest->sleeps != sleeps) {
        rest = Rest{now, sleeps};
        return false;
    }
    return now - rest->since >= stretched(std::chrono::seconds(1));
}

void PtyProcess::saw_rest(Where where, std::string_view what, const std::string& seen) {
    std::cerr << where.file << ":" << where.line
              << ": the program waits for input with all it wrote read, and the terminal does "
                 "not show what the test waited for.\nExpected: "
              << what << "\nSeen: " << seen << "\n";
}

bool PtyProcess::pump(int timeout_ms) {
    if (master_ < 0) {
        // Takes the time a poll would have, so that loops around pump() do not spin once the
        // terminal is gone.
        usleep(static_cast<useconds_t>(timeout_ms) * 1000);
        return false;
    }
    pollfd input{master_, POLLIN, 0};
    if (poll(&input, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    return true;
}

void PtyProcess::drain() {
    while (pump(0)) {
    }
}

bool PtyProcess::wait_for_text(const std::string& text, Where where) {
    return wait_for_screen([&] { return screen_.text().find(text) != std::string::npos; },
                           "\"" + text + "\" on the terminal" + where_kept(text), where);
}

std::string PtyProcess::shown() const {
    return "the terminal shows:\n" + screen_.text();
}

ExitStatus PtyProcess::wait_exit(Where where) {
    if (reap_by(std::chrono::steady_clock::now() + patience())) return status_;
    gave_up(where, "the program to end", shown());
    return ExitStatus{.timed_out = true};
}

ExitStatus PtyProcess::wait_exit(std::chrono::milliseconds at_most) {
    if (reap_by(std::chrono::steady_clock::now() + at_most)) return status_;
    return ExitStatus{.timed_out = true};
}

ExitStatus PtyProcess::wait_exit_unread(Where where) {
    if (reap_by(std::chrono::steady_clock::now() + patience(), false)) return status_;
    gave_up(where, "the program to end without its output read", shown());
    return ExitStatus{.timed_out = true};
}

bool PtyProcess::reap_by(std::chrono::steady_clock::time_point deadline, bool reading) {
    while (!reaped_) {
        int raw = 0;
        const pid_t done = waitpid(leader_, &raw, WNOHANG);
        if (done == leader_) {
            // The slave kept open here lets the last output outlive the program, so it is taken in
            // before the status is handed out, even for wait_exit_unread().
            drain();
            reaped_ = true;
            status_.exited = WIFEXITED(raw);
            status_.code = status_.exited ? WEXITSTATUS(raw) : -1;
            status_.signaled = WIFSIGNALED(raw);
            status_.signal = status_.signaled ? WTERMSIG(raw) : 0;
            status_.core_dumped = status_.signaled && WCOREDUMP(raw);
        } else if (std::chrono::steady_clock::now() > deadline) {
            return false;
        } else if (reading) {
            pump(10);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return true;
}

termios PtyProcess::mode() const {
    if (slave_ < 0) return initial_mode_;
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

bool same_mode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::size_t menus_shown(const PtyProcess& t) {
    std::size_t n = 0;
    // Counts in the raw output rather than on the screen, so menus since scrolled off or
    // overwritten still count.
    for (auto at = t.output().find(kMenu[5]); at != std::string::npos;
         at = t.output().find(kMenu[5], at + 1))
        ++n;
    return n;
}

bool press_menu_keys(PtyProcess& t, const std::string& keys, Where where) {
    // Counted before the keys go out: with 2 menus shown, two keys wait for 4.
    const std::size_t before = menus_shown(t);
    t.send(keys);
    return t.wait_for([&] { return menus_shown(t) >= before + keys.size(); }, "the menu after keys",
                      where);
}

}  // namespace testing_support
