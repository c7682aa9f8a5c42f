// The X11 window given the keyboard by a window manager in spite of its hint that it takes
// none, as weston's does for Xwayland when it activates a window: the keys typed into it
// reach the menu and a line being read as the terminal's do. The test gives the window the
// focus as such a window manager does. (Headless weston has no seat: its Xwayland has no
// keyboard to type on.)

#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_under_test.h"
#include "tests/support/pty_process.h"
#include "tests/support/xvfb.h"

namespace {

using namespace testing_support;

TEST(X11WindowKeys, KeysTypedIntoTheWindowReachTheMenu) {
    REQUIRE_PROGRAMS("Xvfb", "xdotool");
    Xvfb server(1366, 768);
    ASSERT_TRUE(server.running());
    const std::string& display = server.display();
    PtyProcess t({TRAKTORY_BINARY}, {"DISPLAY=" + display, "WAYLAND_DISPLAY=", "WINDOWID="});
    ASSERT_TRUE(t.wait_for_text(kMenu[5]));
    ASSERT_TRUE(xdotool(display, "search --name '^Graph window application$' windowfocus --sync"));
    std::size_t before = menus_shown(t);
    ASSERT_TRUE(xdotool(display, "type --delay 50 12"));
    EXPECT_TRUE(t.wait_for([&] { return menus_shown(t) >= before + 2; }, "the menu after 1 and 2"));
    // A wrong key, then a line edited as from the terminal: BackSpace takes the c back, and
    // after Home the X types over the a.
    ASSERT_TRUE(xdotool(display, "type 5"));
    ASSERT_TRUE(t.wait_for([&] { return t.screen().row(6) == "Nespravna volba"; }, "the error"));
    for (const char* keys : {"type abc", "key BackSpace Home", "type X", "key End", "type Z"})
        ASSERT_TRUE(xdotool(display, keys));
    EXPECT_TRUE(t.wait_for([&] { return t.screen().row(7) == "XbZ"; }, "the line as edited"));
    before = menus_shown(t);
    ASSERT_TRUE(xdotool(display, "key Return"));
    ASSERT_TRUE(t.wait_for([&] { return menus_shown(t) > before; }, "the menu after the line"));
    ASSERT_TRUE(xdotool(display, "type 9"));
    const auto status = t.wait_exit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(same_mode(t.mode(), t.initial_mode()));
}

}  // namespace
