#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace testing_support {

// A private X server for one test, on a display number it picks itself.
class Xvfb {
  public:
    // extra: more arguments for the server, such as "-extension", "MIT-SHM" to leave one out.
    Xvfb(int width, int height, const std::vector<std::string>& extra = {});
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool running() const { return !display_.empty(); }
    const std::string& display() const { return display_; }  // ":N"
    void kill_server();

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// Whether a program is on the PATH.
bool installed(const std::string& program);
inline bool xvfb_installed() {
    return installed("Xvfb");
}
// Under CI a missing Xvfb is a failure, elsewhere a skip.
bool xvfb_required();

}  // namespace testing_support

// Skips the test (or fails it where Xvfb is required) when Xvfb is not installed.
#define REQUIRE_XVFB()                                                                      \
    do {                                                                                    \
        if (!testing_support::xvfb_installed()) {                                           \
            if (testing_support::xvfb_required()) FAIL() << "Xvfb is required but missing"; \
            GTEST_SKIP() << "Xvfb is not installed; install the xvfb package to run this";  \
        }                                                                                   \
    } while (0)
