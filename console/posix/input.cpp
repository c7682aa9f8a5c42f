#include "console/posix/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <span>
#include <system_error>

#include "console/internal/wait_time.h"
#include "console/posix/console_session.h"
#include "console/posix/terminal_mode.h"
#include "runtime/signal_free_thread.h"
#include "runtime/system.h"

namespace traktory::console {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until the input has bytes, or keys typed into the window wait, or until the deadline
// when there is one: one wait of the system, for the time left to the nanosecond. Whether the
// input is ready; -1 on an error.
int wait_for_input(std::optional<Clock::time_point> deadline, bool& window_keys) {
    pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {window_keys_descriptor(), POLLIN, 0}};
    const timespec left = deadline ? time_until(*deadline, Clock::now()) : timespec{};
    const int polled =
        ppoll(ready, ready[1].fd >= 0 ? 2 : 1, deadline ? &left : nullptr, &session.waiting_mask);
    window_keys = polled > 0 && ready[1].revents != 0;
    return polled > 0 && ready[0].revents == 0 ? 0 : polled;
}

// Reads what the terminal holds, all of it stamped with one arrival time: bytes that waited
// together (a key's sequence, keys typed ahead) arrived together, however slowly the program
// comes back for the rest of them. Returns what the first read returned, as read(2) does.
template <typename Take>
ssize_t read_waiting(Take take) {
    const auto arrived = Clock::now();
    std::uint8_t buffer[256];
    ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    const ssize_t first = count;
    while (count > 0) {
        take(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(count)), arrived);
        pollfd more{STDIN_FILENO, POLLIN, 0};
        if (static_cast<std::size_t>(count) < sizeof buffer || poll(&more, 1, 0) <= 0) break;
        count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    }
    return first;
}

std::string why_lost(int error) {
    return error == 0 ? "end of input" : std::strerror(error);
}

// The early thread: reads what the terminal sends until a byte on the wake pipe ends it.
void take_in_early() {
    auto& early = session.early;
    for (;;) {
        // In the background the terminal's bytes are the shell's: then only the wake pipe is
        // watched, a while at a time.
        const bool foreground = in_foreground();
        pollfd watched[2] = {{early.wake[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(watched, foreground ? 2 : 1, foreground ? -1 : 100) < 0 && errno != EINTR) return;
        if (watched[0].revents != 0) return;
        if (!foreground || watched[1].revents == 0) continue;
        const ssize_t count = read_waiting([&](auto bytes, Clock::time_point arrived) {
            early.arrivals.push_back({{bytes.begin(), bytes.end()}, arrived});
        });
        if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
            early.lost_with = count == 0 ? 0 : errno;
            return;
        }
    }
}

}  // namespace

void take_keys_from_window() {
    for (const WindowKey& key : take_window_keys()) session.window_keys.push_back(key);
}

std::optional<std::size_t> read_input(std::optional<Clock::time_point> deadline) {
    if (session.input_lost) return std::nullopt;
    bool window_keys = false;
    const int polled = wait_for_input(deadline, window_keys);
    if (window_keys) take_keys_from_window();
    if (polled == 0 || (polled < 0 && errno == EINTR)) return 0;
    if (polled > 0) {
        const ssize_t count = read_waiting([](auto bytes, Clock::time_point arrived) {
            if (session.input_tty)
                session.input.add(bytes, arrived);
            else
                session.piped.insert(session.piped.end(), bytes.begin(), bytes.end());
        });
        if (count > 0) return static_cast<std::size_t>(count);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
        session.error_text = why_lost(count == 0 ? 0 : errno);
    } else {
        session.error_text = why_lost(errno);
    }
    session.input_lost = true;
    return std::nullopt;
}

void start_early_input() {
    auto& early = session.early;
    if (pipe(early.wake) != 0) return;
    try {
        early.thread = start_signal_free_thread(take_in_early);
    } catch (const std::exception&) {
        // Without a thread (or the memory to start one) the bytes are stamped at the first
        // wait, as they are read.
        close(early.wake[0]);
        close(early.wake[1]);
        return;
    }
    give_back(Taken::early_input, {.at_exit = stop_early_input});
}

void stop_early_input() {
    auto& early = session.early;
    if (!early.thread.joinable()) return;
    const char wake = 0;
    while (::write(early.wake[1], &wake, 1) < 0 && errno == EINTR) {
    }
    early.thread.join();
    close(early.wake[0]);
    close(early.wake[1]);
    for (const auto& [bytes, arrived] : early.arrivals) session.input.add(bytes, arrived);
    early.arrivals = {};
    if (early.lost_with) {
        session.input_lost = true;
        session.error_text = why_lost(*early.lost_with);
    }
}

}  // namespace traktory::console
