// An X server behind a slow link, a relay that holds each chunk 300 ms on its way in each
// direction (600 ms round trips, as over a satellite or a congested VPN), is never given up:
// every round trip answered counts as the start-up moving on, so the program reaches its
// menu however many round trips the window takes (about 28, 17 s here), shows the picture,
// and quits with 0.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "tests/support/program_under_test.h"
#include "tests/support/x11_relay.h"

namespace {

using namespace testing_support;

constexpr std::chrono::milliseconds kEachWay{300};

TEST(SlowLink, TheProgramReachesItsMenuAndShowsThePicture) {
    REQUIRE_XVFB();
    std::optional<X11Relay> relay;
    Program program(
        ProgramSetup{.width = 640, .height = 480, .beside_server = [&](const Xvfb& server) {
                         relay.emplace(server.display(), kEachWay);
                         return std::vector<std::string>{"DISPLAY=" + relay->display()};
                     }});
    ASSERT_TRUE(program.started()) << program.terminal().screen().text();
    EXPECT_TRUE(program.shows(offscreen(640, 480, scene)));
    quits_with_zero(program);
}

}  // namespace
