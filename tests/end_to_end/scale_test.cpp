// The window on a high-resolution screen with a scale, by the option or the desktop's: each
// surface pixel a block.

#include <gtest/gtest.h>

#include "tests/support/program_under_test.h"

namespace {

using namespace testing_support;

struct ScaleCase {
    const char* name;
    std::vector<std::string> args, env;
    int scale;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class Scale : public ::testing::TestWithParam<ScaleCase> {};

// A 4K screen at scale 2: the program draws on 1920 x 1080, each pixel a 2 x 2 block.
TEST_P(Scale, ShowsEachSurfacePixelAsABlock) {
    REQUIRE_XVFB();
    const auto& c = GetParam();
    Program program(ProgramSetup{.width = 3840, .height = 2160, .args = c.args, .env = c.env});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.window().width, 3840);
    const int width = 3840 / c.scale, height = 2160 / c.scale;
    EXPECT_TRUE(program.shows(scaled(offscreen(width, height, scene), width, c.scale, 3840, 2160)));
    program.client().clear(program.window().id, 101, 333, 77, 55);
    EXPECT_TRUE(program.shows(scaled(offscreen(width, height, scene), width, c.scale, 3840, 2160)));
}

// At 8 bits the pixels go inside the requests: a block's rows of a 4K screen at scale 4
// (60 KiB) are more than the connection holds at once, and are sent in parts.
TEST(Scale, ShowsBlocksInsideTheRequestsWhereTheirRowsOutgrowAWrite) {
    REQUIRE_XVFB();
    Program program(
        ProgramSetup{.width = 3840, .height = 2160, .depth = 8, .args = {"--scale", "4"}});
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(program.shows_in_palette(scaled(offscreen(960, 540, scene), 960, 4, 3840, 2160)));
    ASSERT_TRUE(program.press("12"));
    EXPECT_TRUE(program.shows_in_palette(
        scaled(offscreen(960, 540, scene_with_tractors), 960, 4, 3840, 2160)));
}

INSTANTIATE_TEST_SUITE_P(
    HiDpi, Scale,
    ::testing::Values(ScaleCase{"Option", {"--scale", "2"}, {}, 2},
                      ScaleCase{"Desktop", {}, {"GDK_SCALE=2"}, 2},
                      ScaleCase{"OptionOverDesktop", {"--scale=3"}, {"GDK_SCALE=2"}, 3},
                      ScaleCase{"UnusableDesktopScale", {}, {"GDK_SCALE=huge"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
