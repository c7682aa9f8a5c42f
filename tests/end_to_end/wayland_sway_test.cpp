// The program's window on sway, headless: the window manager's close request ends the window
// and the program goes on; keys typed into the window (sway gives a new window the keyboard)
// reach the menu, a line being read and a race as the terminal's do.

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
    ASSERT_TRUE(press_menu_keys(t, "1234"));
    quits_with_zero(t);
}

// The same keys typed into the terminal and into the window give the same screens: a menu
// choice, a wrong one with the line after it edited, keys typed during a race handled after
// it, in order.
TEST(WaylandSway, KeysTypedIntoTheWindowReachTheMenu) {
    REQUIRE_SWAY();
    Sway sway;
    ASSERT_TRUE(sway.running());
    PtyProcess t({TRAKTORY_BINARY}, sway.client_env());
    ASSERT_TRUE(t.wait_for_text(kMenu[5]));
    ASSERT_TRUE(window_listed(sway));
    std::size_t before = menus_shown(t);
    ASSERT_TRUE(sway.type("12"));
    EXPECT_TRUE(t.wait_for([&] { return menus_shown(t) >= before + 2; }, "the menu after 1 and 2"));
    // A wrong key, then a line edited as from the terminal: Backspace takes the c back, and
    // after Home the X types over the a.
    ASSERT_TRUE(sway.type("5"));
    ASSERT_TRUE(t.wait_for([&] { return t.screen().row(6) == "Nespravna volba"; }, "the error"));
    ASSERT_TRUE(sway.type("abc -k BackSpace -k Home X -k End Z"));
    EXPECT_TRUE(t.wait_for([&] { return t.screen().row(7) == "XbZ"; }, "the line as edited"));
    before = menus_shown(t);
    ASSERT_TRUE(sway.type("-k Return"));
    ASSERT_TRUE(t.wait_for([&] { return menus_shown(t) > before; }, "the menu after the line"));
    // Keys typed during the race wait for its end, in order.
    before = menus_shown(t);
    ASSERT_TRUE(sway.type("3"));
    ASSERT_TRUE(sway.type("4"));
    t.send("1");
    EXPECT_TRUE(
        t.wait_for([&] { return menus_shown(t) >= before + 3; }, "the menus after the race"));
    sway.type("9");
    const auto status = t.wait_exit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(same_mode(t.mode(), t.initial_mode()));
}

}  // namespace
