// A display whose server is there but cannot be used: it never answers, stops answering once
// it has let the client in, refuses the client, answers with something else, hangs up, has no
// such screen, its host's name is never resolved, its authority file is a FIFO nothing writes
// to, or the program has no file descriptors
// left. The program says why in one line
// within a few seconds, then the library's lines, and ends with code 1, the terminal as it was.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "tests/support/fake_x11_server.h"
#include "tests/support/pty_process.h"
#include "tests/support/sanitizers.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/xvfb.h"

namespace {

using namespace testing_support;

std::vector<std::string> shell(const std::string& before, const std::string& launcher,
                               const std::string& after) {
    return {"/bin/sh", "-c", before + " exec " + launcher + " " + TRAKTORY_BINARY + " " + after};
}

// What a test connects the program to: the DISPLAY it gives it and what keeps that
// display's server running.
struct Server {
    std::string display;
    std::shared_ptr<void> keeps;
    std::vector<std::string> env;  // more for the program's shell
};

std::vector<std::string> with_more(std::vector<std::string> env,
                                   const std::vector<std::string>& more) {
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

Server fake(FakeX11Server::Behaviour behaviour, const std::string& reason = "") {
    auto server = std::make_shared<FakeX11Server>(behaviour, reason);
    return {server->display(), server};
}

// A real server, with more arguments.
Server xvfb(const std::vector<std::string>& extra = {}) {
    auto server = std::make_shared<Xvfb>(800, 600, extra);
    return {server->display(), server};
}

// A real server that lets in only the clients with its key, which the program lacks: an
// authority file with one MIT-MAGIC-COOKIE-1 for any display.
Server xvfb_without_keys() {
    char path[] = "/tmp/traktory-auth-XXXXXX";
    const int fd = mkstemp(path);
    std::string entry;
    auto counted = [&](const std::string& field) {
        entry += static_cast<char>(field.size() >> 8);
        entry += static_cast<char>(field.size() & 0xff);
        entry += field;
    };
    entry = "\xff\xff";  // any family
    counted("");
    counted("");
    counted("MIT-MAGIC-COOKIE-1");
    counted(std::string(16, '\x5a'));
    EXPECT_EQ(write(fd, entry.data(), entry.size()), static_cast<ssize_t>(entry.size()));
    close(fd);
    // The server reads the file again as it resets; it goes with the server.
    struct WithFile {
        explicit WithFile(std::string file) : path(std::move(file)) {}
        ~WithFile() { std::filesystem::remove(path); }
        WithFile(const WithFile&) = delete;
        WithFile& operator=(const WithFile&) = delete;
        std::string path;
        Xvfb server{800, 600, {"-auth", path}};
    };
    auto server = std::make_shared<WithFile>(path);
    return {server->server.display(), server};
}

// A real server, and beside it a FIFO that nothing writes to, in a folder of the test's own
// that the program's shell finds in FIFO_FOLDER.
Server xvfb_and_a_fifo() {
    struct WithFifo {
        TemporaryFolder folder{"fifo"};
        Xvfb server{800, 600};
    };
    auto server = std::make_shared<WithFifo>();
    EXPECT_EQ(mkfifo(server->folder.file("fifo").c_str(), 0600), 0);
    return {server->server.display(), server, {"FIFO_FOLDER=" + server->folder.path()}};
}

constexpr const char* kNotInGraphicsMode =
    "Window creation failed\n"
    "Error: Not in graphics mode (use InitGraph and test GraphResult afterwards)\n";

struct ConnectionCase {
    const char* name;
    std::function<Server()> server;
    std::string after_display;   // more of DISPLAY after the server's ":N"
    std::string before_program;  // shell words before the program
    // What the line before the library's lines says, with the display's name for %s.
    std::string why;
    std::string arguments;  // the program's
    // The library's lines: the program goes on to draw, unless it was held in the server.
    std::string after = kNotInGraphicsMode;
    std::chrono::seconds within{5};
    std::string launcher = "";  // a program that runs it, before its name
};

constexpr const char* kFiveDescriptors = "ulimit -n 5;";
// In namespaces of its own, made by a program of one thread.
const std::string kSilentResolver =
    std::string("unshare --user --map-current-user --keep-caps --net --mount ") + SILENT_RESOLVER;

void PrintTo(const ConnectionCase& c, std::ostream* os) {
    *os << c.name;
}

class UnusableDisplay : public ::testing::TestWithParam<ConnectionCase> {};

// Whatever the server does or does not say, the program says why in one line within a few
// seconds, then the library's lines, and ends with 1, the terminal as it was.
TEST_P(UnusableDisplay, SaysWhyInOneLineWithinSecondsAndEndsWithCodeOne) {
    REQUIRE_XVFB();
    const auto& c = GetParam();
    // The sanitizers' own checks need descriptors as well: starved, they report false faults.
    if (kAddressSanitizer && c.before_program == kFiveDescriptors)
        GTEST_SKIP() << "too few descriptors for the sanitizers";
    if (c.launcher == kSilentResolver) REQUIRE_USER_NAMESPACES("a resolver that never answers");
    const Server server = c.server();
    ASSERT_FALSE(server.display.empty());
    const std::string display = server.display + c.after_display;
    PtyProcess p(shell(c.before_program, c.launcher, c.arguments),
                 with_more({"DISPLAY=" + display, "XAUTHORITY=/nonexistent", "WAYLAND_DISPLAY="},
                           server.env));
    const auto start = std::chrono::steady_clock::now();
    const auto status = p.wait_exit();
    ASSERT_FALSE(status.timed_out) << p.screen().text();
    EXPECT_LT(std::chrono::steady_clock::now() - start, c.within);
    EXPECT_EQ(status.code, 1);
    std::string why = c.why;
    if (const auto at = why.find("%s"); at != std::string::npos) why.replace(at, 2, display);
    std::string lines = p.output();
    std::erase(lines, '\r');
    // The compositor that is not there either is named first.
    const std::string said =
        "traktory: no Wayland compositor (WAYLAND_DISPLAY is not set)\n"
        "traktory: " +
        why + "\n" + c.after;
    EXPECT_NE(lines.find(said), std::string::npos) << lines;
    // Nothing else said, by the program or by Xlib.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'),
              std::count(said.begin(), said.end(), '\n'))
        << lines;
    EXPECT_TRUE(same_mode(p.mode(), p.initial_mode()));
}

using Behaviour = FakeX11Server::Behaviour;

INSTANTIATE_TEST_SUITE_P(
    Servers, UnusableDisplay,
    ::testing::Values(
        ConnectionCase{"ServerNeverAnswers", [] { return fake(Behaviour::silent); }, "", "",
                       "cannot open display \"%s\" (the server did not answer within 3 s)"},
        ConnectionCase{
            "MaximumNumberOfClients",
            [] { return fake(Behaviour::refuses, "Maximum number of clients reached"); }, "", "",
            "cannot open display \"%s\" (the server refused the connection: Maximum number of "
            "clients reached)"},
        ConnectionCase{"NotAnXServer", [] { return fake(Behaviour::not_x11); }, "", "",
                       "cannot open display \"%s\" (the server's answer is not the X protocol)"},
        ConnectionCase{
            "ServerHangsUpEveryTime", [] { return fake(Behaviour::hangs_up); }, "", "",
            "cannot open display \"%s\" (the server closed the connection without answering)"},
        ConnectionCase{"NoKeyForTheServer", xvfb_without_keys, "", "",
                       "cannot open display \"%s\" (the server refused the connection: "
                       "Authorization required, but no authorization protocol specified)"},
        // Xlib would wait on it without a bound.
        ConnectionCase{"AuthorityFileAFifoNothingWritesTo", xvfb_and_a_fifo, "",
                       "cd \"$FIFO_FOLDER\" && XAUTHORITY=fifo",
                       "cannot open display \"%s\" (could not read XAUTHORITY \"fifo\": a FIFO "
                       "that nothing wrote to within 3 s)"},
        ConnectionCase{"ScreenThatDoesNotExist", [] { return xvfb(); }, ".5", "",
                       "cannot open display \"%s\" (the server has no screen 5; its screens are "
                       "0 to 0)"},
        ConnectionCase{"ServerStopsAnsweringAfterLettingTheClientIn",
                       [] { return fake(Behaviour::stops); }, "", "",
                       "the X server stopped answering while the window was being made", "",
                       "Window creation failed\n", std::chrono::seconds(9)},
        // With a size of its own the window's thread connects, and is held there.
        ConnectionCase{"ServerStopsAnsweringTheWindowOfAChosenSize",
                       [] { return fake(Behaviour::stops); }, "", "",
                       "the X server stopped answering while the window was being made",
                       "--size 800x600", "Window creation failed\n", std::chrono::seconds(9)},
        ConnectionCase{"FiveFileDescriptors", [] { return xvfb(); }, "", kFiveDescriptors,
                       "cannot open a window (Too many open files)"},
        // The lookup is bounded as the connection is: 3 s.
        ConnectionCase{"HostNeverFound",
                       [] {
                           return Server{"xserver.example.org:0", nullptr};
                       },
                       "", "",
                       "cannot open display \"%s\" (its host \"xserver.example.org\" could not "
                       "be found within 3 s)",
                       "", kNotInGraphicsMode, std::chrono::seconds(5), kSilentResolver}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
