// Whatever the keyboard sends at the menu and into a line: wrong keys and what the line
// read after them echoes, every byte, every escape sequence, a long paste; and option values
// and screens that leave little or nothing to draw on.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "graph/graph.h"
#include "keys/cp437.h"
#include "tests/support/key_table.h"
#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

TEST(BadInput, WrongKeysAskForALine) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    auto& t = program.terminal();
    const struct {
        std::string key;
        std::string echo;
    } keys[] = {{"5", ""}, {"x", ""}, {"\r", ""}, {"\x1b[A", "H"}, {"\x1bOP", ";"}};
    for (const auto& k : keys) {
        t.send(k.key);
        ASSERT_TRUE(shows_wrong_choice(t));
        ASSERT_TRUE(t.wait_for([&] { return t.screen().row(7) == k.echo; }));
        t.send("ab");
        ASSERT_TRUE(t.wait_for([&] { return t.screen().row(7) == k.echo + "ab"; }));
        t.send("\r");
        ASSERT_TRUE(program.wait_for_menu());
    }
}

TEST(BadInput, EveryByteAtTheMenu) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    for (int b = 0; b < 256; ++b) {
        // Menu keys act; the signal keys end or stop the program, as the terminal's keys do.
        if (std::string("12349").find(static_cast<char>(b)) != std::string::npos && b != 0)
            continue;
        if (b == 3 || b == 0x1A || b == 0x1C) continue;
        // NUL is the PC keyboard's Ctrl+2: 0, then 3 as the line's first character.
        const std::string echo = b == 0 ? traktory::cp437_to_utf8(3) : "";
        ASSERT_TRUE(program.answers_wrong_key(std::string(1, static_cast<char>(b)), echo)) << b;
    }
    EXPECT_TRUE(program.shows(offscreen(1366, 768, scene)));
    program.terminal().send("9");
    EXPECT_EQ(program.terminal().wait_exit().code, 0);
}

TEST(BadInput, EveryKeySequenceAtTheMenu) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    for (const auto& key : traktory::kKeyTable) {
        // The second half of an extended key is the line's first typed character.
        if (key.codes.size() == 2 && key.codes[0] == 0) {
            ASSERT_TRUE(program.answers_wrong_key(
                key.bytes, traktory::cp437_to_utf8(static_cast<std::uint8_t>(key.codes[1]))))
                << key.name;
        } else if (key.codes.size() == 1 && std::string("12349").find(static_cast<char>(
                                                key.codes[0])) == std::string::npos) {
            ASSERT_TRUE(program.answers_wrong_key(key.bytes)) << key.name;
        }
    }
}

TEST(BadInput, LongPasteIntoALine) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    auto& t = program.terminal();
    t.send("5");
    ASSERT_TRUE(shows_wrong_choice(t));
    std::string paste;
    for (int i = 0; i < 10000; ++i) paste += static_cast<char>('a' + i % 26);
    t.send(paste + "\r4");
    // 254 characters stored and echoed, over three full rows of 80 and 14 more.
    ASSERT_TRUE(program.shows(offscreen(1366, 768, [] { ClearDevice(); })));
    ASSERT_TRUE(program.wait_for_menu());
    std::string echoed;
    // The line after the wrong choice's (its end is CR CR LF, the terminal adding a CR).
    for (char c : t.output().substr(t.output().find('\n', t.output().find(kWrongChoice)) + 1))
        if (c >= 'a' && c <= 'z')
            echoed += c;
        else if (c == '\r')
            break;
    EXPECT_EQ(echoed, paste.substr(0, 254));
}

struct SurfaceCase {
    const char* name;
    int screen_width, screen_height;
    std::vector<std::string> args, env;
    // A window manager's work area announced on the screen, if any.
    std::optional<std::pair<long, long>> work_area;
    // The window's client area, and the surface the program then draws on at that scale.
    int window_width, window_height, surface_width, surface_height, scale;
};

void PrintTo(const SurfaceCase& c, std::ostream* os) {
    *os << c.name;
}

class BadInput : public ::testing::TestWithParam<SurfaceCase> {};

// The program draws on whatever is left, at least one pixel, and the desktop's scale only
// as far as the picture (1366 x 768) still fits; keys 1 to 4 and 9 work.
TEST_P(BadInput, SurfaceIsNeverEmptyAndHoldsThePictureWhereTheScreenDoes) {
    REQUIRE_XVFB();
    const auto& c = GetParam();
    Program program(ProgramSetup{.width = c.screen_width,
                                 .height = c.screen_height,
                                 .args = c.args,
                                 .env = c.env,
                                 .before_start = [&](X11Client& client) {
                                     if (c.work_area)
                                         client.announce_work_area(0, 0, c.work_area->first,
                                                                   c.work_area->second);
                                 }});
    ASSERT_TRUE(program.started()) << program.terminal().screen().text();
    EXPECT_EQ(program.window().width, c.window_width);
    EXPECT_EQ(program.window().height, c.window_height);
    const auto picture = offscreen(c.surface_width, c.surface_height, scene);
    EXPECT_TRUE(
        program.shows(scaled(picture, c.surface_width, c.scale, c.window_width, c.window_height)));
    ASSERT_TRUE(program.press("1234"));
    program.terminal().send("9");
    EXPECT_EQ(program.terminal().wait_exit().code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, BadInput,
    ::testing::Values(
        SurfaceCase{"DesktopScaleOnASmallScreen",
                    1366,
                    768,
                    {},
                    {"GDK_SCALE=2"},
                    std::nullopt,
                    1366,
                    768,
                    1366,
                    768,
                    1},
        SurfaceCase{"DesktopScaleLoweredToKeepThePicture",
                    3840,
                    2160,
                    {},
                    {"GDK_SCALE=3"},
                    std::nullopt,
                    3840,
                    2160,
                    1920,
                    1080,
                    2},
        SurfaceCase{"DesktopScaleOnASmallChosenSize",
                    1366,
                    768,
                    {"--size", "7x600"},
                    {"GDK_SCALE=8"},
                    std::nullopt,
                    7,
                    600,
                    7,
                    600,
                    1},
        SurfaceCase{"WorkAreaNarrowerThanTheScale",
                    800,
                    600,
                    {"--scale", "2"},
                    {},
                    std::pair{1L, 600L},
                    1,
                    600,
                    1,
                    300,
                    2},
        SurfaceCase{"EmptyWorkArea", 800, 600, {}, {}, std::pair{0L, 0L}, 800, 600, 800, 600, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
