#include "graph/x11/display_failure.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "graph/x11/server_probe.h"
#include "graph/x11/server_wait.h"
#include "graph/x11/startup_watch.h"
#include "runtime/shown_text.h"

namespace traktory {
namespace {

// The parts of DISPLAY, or nothing when it is not a display name.
std::optional<DisplayName> display_name(const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string numbers = text.substr(colon + 1);
    const auto dot = numbers.find('.');
    const std::string number = numbers.substr(0, dot);
    const std::string screen = dot == std::string::npos ? "0" : numbers.substr(dot + 1);
    auto whole = [](const std::string& digits) {
        return !digits.empty() && digits.size() <= 4 &&
               digits.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!whole(number) || !whole(screen)) return std::nullopt;
    return DisplayName{text, text.substr(0, colon), std::stoi(number), std::stoi(screen)};
}

// Xlib's connection writes the server's refusal straight to standard error; it is taken from
// there, so that it becomes part of the one line that says why.
struct OpenAttempt {
    Display* display;
    std::string said;
};

OpenAttempt open_taking_what_is_said() {
    int said[2];
    const int error_output = dup(STDERR_FILENO);
    if (error_output < 0 || pipe2(said, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (error_output >= 0) close(error_output);
        return {XOpenDisplay(nullptr), ""};
    }
    dup2(said[1], STDERR_FILENO);
    OpenAttempt attempt{XOpenDisplay(nullptr), ""};
    dup2(error_output, STDERR_FILENO);
    close(error_output);
    close(said[1]);
    char text[512];
    for (ssize_t n; (n = read(said[0], text, sizeof text)) > 0;)
        attempt.said.append(text, static_cast<std::size_t>(n));
    close(said[0]);
    for (char& c : attempt.said)
        if (c == '\n') c = ' ';
    attempt.said.erase(attempt.said.find_last_not_of(' ') + 1);
    return attempt;
}

// Why the file XAUTHORITY names cannot be read, if it cannot: Xlib opens and reads it with no
// bound, and a FIFO that nothing writes to holds it there for good. One that has bytes within
// the server's patience is left to Xlib; so is anything else (a missing file, /dev/null),
// which Xlib reads or passes over at once.
std::optional<std::string> authority_unreadable() {
    const char* path = std::getenv("XAUTHORITY");
    struct stat found {};
    if (!path || stat(path, &found) != 0 || !S_ISFIFO(found.st_mode)) return std::nullopt;
    const int fifo = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0) return "could not read XAUTHORITY " + quoted(path) + ": " + std::strerror(errno);
    pollfd readable{fifo, POLLIN, 0};
    const int ready =
        poll(&readable, 1, static_cast<int>(std::chrono::milliseconds(kServerPatience).count()));
    close(fifo);
    if (ready > 0) return std::nullopt;
    return "could not read XAUTHORITY " + quoted(path) + ": a FIFO that nothing wrote to within " +
           std::to_string(kServerPatience.count()) + " s";
}

}  // namespace

OpenedDisplay open_display() {
    const char* variable = std::getenv("DISPLAY");
    if (!variable || !*variable) return {nullptr, "cannot open a display (DISPLAY is not set)"};
    const std::string text = variable;
    auto failed = [&](const std::string& why) {
        return OpenedDisplay{nullptr,
                             "cannot open display " + quoted(text) + " (" + printable(why) + ")"};
    };
    const auto name = display_name(text);
    if (!name) return failed("not a display name such as :0");

    constexpr int kAttempts = 50;
    constexpr auto kPause = std::chrono::milliseconds(20);
    using Answer = ServerProbe::Answer;
    for (int attempt = 1;; ++attempt) {
        ServerProbe probe = probe_server(*name);
        if (probe.answer != Answer::cannot_connect && probe.answer != Answer::silent)
            StartupWatch::server_answered();
        switch (probe.answer) {
            case Answer::cannot_connect:
                return failed(probe.why);
            case Answer::silent:
                close_probe(probe);
                return failed("the server did not answer within " +
                              std::to_string(kServerPatience.count()) + " s");
            case Answer::not_x11:
                close_probe(probe);
                return failed("the server's answer is not the X protocol");
            case Answer::hung_up:
                close_probe(probe);
                if (attempt == kAttempts)
                    return failed("the server closed the connection without answering");
                std::this_thread::sleep_for(kPause);
                continue;
            case Answer::accepted:
                if (name->screen >= probe.screens) {
                    close_probe(probe);
                    return failed("the server has no screen " + std::to_string(name->screen) +
                                  "; its screens are 0 to " + std::to_string(probe.screens - 1));
                }
                break;
            case Answer::refused:
                break;
        }
        if (attempt == 1)
            if (const auto why = authority_unreadable()) {
                close_probe(probe);
                return failed(*why);
            }
        // The probe stays connected meanwhile, so that the server keeps a client and does not
        // reset under the real connection.
        const OpenAttempt opened = open_taking_what_is_said();
        close_probe(probe);
        if (opened.display) return {opened.display, ""};
        if (!opened.said.empty())
            return failed("the server refused the connection: " + opened.said);
        // Xlib says nothing when the system gives it no socket: the system is asked again.
        if (const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); fd < 0)
            return failed(std::strerror(errno));
        else
            close(fd);
        if (attempt == kAttempts) {
            if (probe.answer == Answer::refused)
                return failed("the server refused the connection: " + probe.why);
            return failed("the server refused the connection; is this user allowed on it?");
        }
        std::this_thread::sleep_for(kPause);
    }
}

}  // namespace traktory
