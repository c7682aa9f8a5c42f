#pragma once

// The X servers, the programs and the rights the tests need: a private Xvfb for one test,
// keys sent to it, and a skip (a failure under CI) when something needed is missing.

#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace testing_support {

// A private X server for one test, on a display number it picks itself.
class Xvfb {
  public:
    // extra: more arguments for the server, such as "-extension", "MIT-SHM" to leave one out;
    // depth: the screen's bits per pixel; launcher: a program that starts the server in its
    // own process, with its arguments before the server's name ({"unshare", "--ipc"}).
    Xvfb(int width, int height, const std::vector<std::string>& extra = {}, int depth = 24,
         const std::vector<std::string>& launcher = {});
    // A screen whose size RandR changes (xrandr --fb), which Xvfb's is not: TigerVNC's Xvnc,
    // serving no viewer.
    struct Resizable {};
    Xvfb(Resizable, int width, int height);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool running() const { return !display_.empty(); }
    const std::string& display() const { return display_; }  // ":N"
    pid_t pid() const { return pid_; }
    void kill_server();

  private:
    // Starts the server of the arguments (the display's descriptor in place of "{fd}").
    void start(std::vector<std::string> args);

    pid_t pid_ = -1;
    std::string display_;
};

// Runs xdotool on the display with the arguments: keys as a keyboard makes them (XTEST),
// reaching whichever window has the focus. Whether it worked.
bool xdotool(const std::string& display, const std::string& arguments);

// Whether a program is on the PATH.
bool installed(const std::string& program);
// The first of the programs that is not installed, or "".
std::string first_missing(std::initializer_list<const char*> programs);
// Under CI a missing program is a failure, elsewhere a skip.
bool programs_required();
// Whether this user may make a user namespace, and in it the namespaces it owns (IPC,
// network, mounts), as the system allows any user or none.
bool may_make_user_namespaces();

}  // namespace testing_support

// Skips the test (or fails it where the tests are required to run) when a program it
// needs is not installed.
#define REQUIRE_PROGRAMS(...)                                                       \
    do {                                                                            \
        const std::string missing = testing_support::first_missing({__VA_ARGS__});  \
        if (!missing.empty()) {                                                     \
            if (testing_support::programs_required())                               \
                FAIL() << missing << " is required but missing";                    \
            GTEST_SKIP() << missing << " is not installed; install it to run this"; \
        }                                                                           \
    } while (0)
#define REQUIRE_XVFB() REQUIRE_PROGRAMS("Xvfb")

// The same for a test that makes namespaces of its own, in a user namespace; why: what for.
#define REQUIRE_USER_NAMESPACES(why)                                                 \
    do {                                                                             \
        if (!testing_support::may_make_user_namespaces()) {                          \
            const std::string reason =                                               \
                std::string(why) +                                                   \
                " needs a user namespace, which this system does not let this user " \
                "make (see sysctl user.max_user_namespaces)";                        \
            if (testing_support::programs_required()) FAIL() << reason;              \
            GTEST_SKIP() << reason;                                                  \
        }                                                                            \
    } while (0)
