// The program's window on sway, headless: the window manager's close request ends the window
// and the program goes on.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/program_under_test.h"
#include "tests/support/pty_process.h"
#include "tests/support/sway.h"
#include "tests/support/xvfb.h"

namespace {

using namespace testing_support;

#define REQUIRE_SWAY() REQUIRE_PROGRAMS("sway", "swaymsg", "grim", "wtype")

std::size_t menus(const PtyProcess& t) {
    std::size_t n = 0;
    for (auto at = t.output().find(kMenu[5]); at != std::string::npos;
         at = t.output().find(kMenu[5], at + 1))
        ++n;
    return n;
}

bool press(PtyProcess& t, const std::string& keys) {
    const std::size_t before = menus(t);
    t.send(keys);
    return t.wait_for([&] { return menus(t) >= before + keys.size(); }, "the menu after keys");
}

bool window_listed(const Sway& sway) {
    return sway.tree().find("\"app_id\": \"traktory\"") != std::string::npos;
}

TEST(WaylandSway, TheCloseRequestEndsTheWindowAndTheProgramGoesOn) {
    REQUIRE_SWAY();
    Sway sway;
    ASSERT_TRUE(sway.running());
    PtyProcess t({TRAKTORY_BINARY}, sway.client_env());
    ASSERT_TRUE(t.wait_for_text(kMenu[5]));
    ASSERT_TRUE(window_listed(sway));
    EXPECT_NE(sway.tree().find("\"name\": \"Graph window application\""), std::string::npos);
    ASSERT_TRUE(sway.command("[app_id=traktory] kill"));
    EXPECT_TRUE(wait_patiently([&] { return !window_listed(sway); },
                               every(std::chrono::milliseconds(20)), "the window to go",
                               [&] { return sway.tree(); }, Where{}));
    EXPECT_TRUE(t.wait_exit(std::chrono::milliseconds(500)).timed_out);
    ASSERT_TRUE(press(t, "1234"));
    t.send("9");
    const auto status = t.wait_exit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(same_mode(t.mode(), t.initial_mode()));
}

}  // namespace
