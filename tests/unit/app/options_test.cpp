/*
 * Checks how parse_options turns arguments and the desktop's scale into options or into a one-line
 * error. Each test goes through parse, which takes the two as a row writes them, and compares
 * either the options or the exact error text. Between them the tests settle which scale wins,
 * which values are refused, and how an argument is quoted when a message repeats it.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A null gdk_scale stands for a desktop that gives none, which differs from the empty string one
// row passes; both come out as scale 1.
ParsedOptions parse(std::vector<std::string_view> args, const char* gdk_scale = nullptr) {
    return parse_options(args, gdk_scale);
}

TEST(Options, ChooseTheWindowOrAskForHelpOrTheVersion) {
    // An argument beats the desktop: "--scale 1" with a desktop scale of "2" gives 1. A desktop
    // scale that is no whole number from 1 up ("0", "1.5", "") is passed over without an error and
    // leaves 1.
    const struct {
        std::vector<std::string_view> args;
        const char* gdk_scale;
        int scale, width, height;
        bool help, version;
    } cases[] = {
        {{}, nullptr, 1, 0, 0, false, false},
        {{"--scale", "2"}, nullptr, 2, 0, 0, false, false},
        {{"--scale=3"}, nullptr, 3, 0, 0, false, false},
        {{}, "2", 2, 0, 0, false, false},
        {{"--scale", "1"}, "2", 1, 0, 0, false, false},
        {{}, "0", 1, 0, 0, false, false},
        {{}, "1.5", 1, 0, 0, false, false},
        {{}, "", 1, 0, 0, false, false},
        {{"--size", "1366x768"}, nullptr, 1, 1366, 768, false, false},
        {{"--size=800x600", "--scale", "2"}, nullptr, 2, 800, 600, false, false},
        {{"--help"}, nullptr, 1, 0, 0, true, false},
        {{"-h"}, nullptr, 1, 0, 0, true, false},
        {{"--version"}, nullptr, 1, 0, 0, false, true},
    };
    for (const auto& c : cases) {
        const auto [options, error] = parse(c.args, c.gdk_scale);
        // A row without arguments has no args[0] to be named by.
        const std::string name = c.args.empty() ? "(none)" : std::string(c.args[0]);
        EXPECT_EQ(error, "") << name;
        EXPECT_EQ(options.scale, c.scale) << name;
        // Zero in a row means that no size was given. It cannot be mistaken for a parsed one,
        // since a size such as 0x768 is refused.
        EXPECT_EQ(options.width.value_or(0), c.width) << name;
        EXPECT_EQ(options.height.value_or(0), c.height) << name;
        EXPECT_EQ(options.help, c.help) << name;
        EXPECT_EQ(options.version, c.version) << name;
    }
}

// The desktop's scale gives way where the window is too small for it; the user's does not.
TEST(Options, TellTheDesktopsScaleFromTheUsers) {
    EXPECT_TRUE(parse({}, "2").options.scale_from_desktop);
    // A width of 7 holds no whole block of 8. With the scale from the desktop that is no error,
    // while --scale=8 with the same size is one in the table of errors below.
    EXPECT_TRUE(parse({"--size", "7x600"}, "8").options.scale_from_desktop);
    EXPECT_EQ(parse({"--size", "7x600"}, "8").error, "");
    EXPECT_FALSE(parse({"--scale", "2"}, "3").options.scale_from_desktop);
    // A scale nobody chose is the desktop's too: on Wayland the output's.
    EXPECT_TRUE(parse({}, "huge").options.scale_from_desktop);
    EXPECT_TRUE(parse({}).options.scale_from_desktop);
}

TEST(Options, NameTheWindowSystem) {
    using traktory::WindowSystem;
    EXPECT_EQ(parse({}).options.window_system, WindowSystem::any);
    EXPECT_EQ(parse({"--window", "x11"}).options.window_system, WindowSystem::x11);
    EXPECT_EQ(parse({"--window=wayland"}).options.window_system, WindowSystem::wayland);
}

TEST(Options, NameWhatIsWrongInOneLine) {
    // The last two rows give the size first and the scale first, so the check that compares them
    // must not depend on their order. 1x1 fails at scale 2 by both sides, 7x600 at scale 8 by its
    // width alone.
    const struct {
        std::vector<std::string_view> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "0"}, "--scale needs a whole number from 1 to 8, not \"0\""},
        {{"--scale", "9"}, "--scale needs a whole number from 1 to 8, not \"9\""},
        {{"--scale=2x"}, "--scale needs a whole number from 1 to 8, not \"2x\""},
        {{"--size", "1366"}, "--size needs WIDTHxHEIGHT in pixels, such as 1366x768, not \"1366\""},
        {{"--size", "0x768"},
         "--size needs WIDTHxHEIGHT in pixels, such as 1366x768, not \"0x768\""},
        {{"--size", "40000x768"},
         "--size needs WIDTHxHEIGHT in pixels, such as 1366x768, not \"40000x768\""},
        {{"--size", "-5x7"}, "--size needs WIDTHxHEIGHT in pixels, such as 1366x768, not \"-5x7\""},
        {{"--help=yes"}, "--help takes no value"},
        {{"--window"}, "--window needs a value"},
        {{"--window", "X11"}, "--window needs x11 or wayland, not \"X11\""},
        {{"--size", "1x1", "--scale", "2"}, "--size 1x1 is smaller than one block of --scale 2"},
        {{"--scale=8", "--size=7x600"}, "--size 7x600 is smaller than one block of --scale 8"},
    };
    // The args[0] label needs at least one argument in each row.
    for (const auto& c : cases) EXPECT_EQ(parse(c.args).error, c.error) << c.args[0];
}

// What an argument holds is shown, never sent to the terminal to act on it.
TEST(Options, ShowControlBytesOfAnArgumentAsEscapes) {
    const struct {
        // Some literals are split after \x9b because a hex escape takes in all the hex digits that
        // follow it: the 2 of "2J" would become part of the escape.
        std::string_view arg;
        // Raw literals, so \x1b here is four visible characters standing for one byte of the
        // argument. Well-formed UTF-8 stays as it is unless it encodes a control character, and a
        // quote or backslash gets a backslash before it.
        const char* shown;
    } cases[] = {
        {"\x1b[?1049h", R"("\x1b[?1049h")"},  // the alternate screen
        {"a\x07\x08\x7f", R"("a\x07\x08\x7f")"},
        {"\x9b"
         "2J",
         R"("\x9b2J")"},  // CSI in a Latin-1 terminal
        {"\xc2\x9b"
         "2J",
         R"("\xc2\x9b2J")"},  // CSI as UTF-8
        {"\xc2\xa0\xc4\x8d\xe2\x95\x94\xf0\x9f\x9a\x9c",
         "\"\xc2\xa0\xc4\x8d\xe2\x95\x94\xf0\x9f\x9a\x9c\""},
        {"\xe9t\xe9", R"("\xe9t\xe9")"},        // Latin-1, not UTF-8
        {"\xc0\xaf", R"("\xc0\xaf")"},          // a slash, too long a form
        {"\xed\xa0\x80", R"("\xed\xa0\x80")"},  // a surrogate
        {"\xe2\x95", R"("\xe2\x95")"},          // a character cut short
        {R"(a"b\c)", R"("a\"b\\c")"},
    };
    for (const auto& c : cases) {
        const std::string error = parse({c.arg}).error;
        // None of the arguments starts with a dash, so each is taken as a stray one. The same
        // bytes then go in as a value of --scale, as both messages must quote them alike.
        EXPECT_EQ(error, std::string("unexpected argument ") + c.shown) << c.shown;
        EXPECT_EQ(parse({"--scale", c.arg}).error,
                  std::string("--scale needs a whole number from 1 to 8, not ") + c.shown);
    }
}

}  // namespace
