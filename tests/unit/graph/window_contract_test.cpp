// The clauses of graph/internal/window_backend.h, one row each under the number its checklist
// gives the duty, held against the null window through the drawing API, with the null console
// for the calls that hand the picture over.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "console/crt.h"
#include "console/null/null_console.h"
#include "graph/graph.h"
#include "graph/null/null_window.h"
#include "graph/offscreen.h"

namespace {

using namespace traktory;

// Opens the window DetectGraph picks for the choice; whether it opened.
bool open(const WindowChoice& choice) {
    // The choice must be in place before DetectGraph, which fills in the driver and mode that
    // InitGraph then opens. A window that refuses to open shows up only in GraphResult.
    choose_window(choice);
    std::int16_t driver = 0, mode = 0;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
    return GraphResult() == grOk;
}

// Both corners belong to the bar, so it covers 10 to 19 each way: (15, 15) lies inside it and (20,
// 15) is the first pixel past its right edge.
void draw_red_bar() {
    SetFillStyle(kSolidFill, kRed);
    Bar(10, 10, 19, 19);
}

// Reads what the null window has on show, which lags behind the canvas until a hand-over;
// graph_surface() is the canvas itself.
std::uint8_t shown(int x, int y) {
    return null_screen().shown.at(x, y);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. A plain function pointer takes only lambdas without captures, so a clause gets its
// state from null_screen().
struct Clause {
    const char* name;
    void (*holds)();
};

// GoogleTest calls this to print the parameter, which would otherwise appear as raw bytes.
void PrintTo(const Clause& c, std::ostream* out) {
    *out << c.name;
}

// A clause sets the null screen's fields before it calls open(), since opening is what reads them.
const Clause kClauses[] = {
    {"D01_DetectGraphTakesTheLargerWindow",
     [] {
         null_screen().detected = WindowMode::screen;
         ASSERT_TRUE(open({}));
         EXPECT_EQ(null_screen().mode, WindowMode::screen);
     }},
    {"D02_D05_AMaximizedCanvasIsTheRoomInBlocksOfTheScale",
     [] {
         // 1001 / 2 gives 500 whole columns, the last of them 499, and the odd window pixel is
         // left over; 700 / 2 gives 350 rows.
         null_screen().width = 1001;
         null_screen().height = 700;
         ASSERT_TRUE(open({.scale = 2}));
         EXPECT_EQ(GetMaxX(), 499);
         EXPECT_EQ(GetMaxY(), 349);
         EXPECT_EQ(null_screen().scale, 2);
     }},
    {"D02_D05_AChosenCanvasIsTheChosenSizeInBlocksOfTheScale",
     [] {
         // 200 / 3 leaves 66 whole rows, so the last is 65 and two window pixels stay unused.
         ASSERT_TRUE(open({.scale = 3, .width = 300, .height = 200}));
         EXPECT_EQ(null_screen().mode, WindowMode::chosen);
         EXPECT_EQ(GetMaxX(), 99);
         EXPECT_EQ(GetMaxY(), 65);
     }},
    {"D03_TheTitleIsTheWindowTitle",
     [] {
         ASSERT_TRUE(open({}));
         EXPECT_EQ(null_screen().title, kWindowTitle);
     }},
    {"D04_TheIconIsTheChoicesDrawing",
     [] {
         WindowChoice choice;
         choice.icon = Surface(16, 16);
         // row(3)[5] names the row first and at(5, 3) the column first: both mean the same pixel.
         choice.icon.row(3)[5] = kYellow;
         ASSERT_TRUE(open(choice));
         EXPECT_EQ(null_screen().icon.width, 16);
         EXPECT_EQ(null_screen().icon.at(5, 3), kYellow);
     }},
    {"D06_TheDesktopsScaleIsLoweredUntilTheCanvasHoldsThePicture",
     [] {
         // Scale 4 gives a canvas of 250 x 175 and scale 3 one of 333 x 233, both too small for
         // 400 x 300. Scale 2 gives 500 x 350, the first that holds the picture.
         null_screen().width = 1000;
         null_screen().height = 700;
         ASSERT_TRUE(open({.scale = 4,
                           .scale_from_desktop = true,
                           .picture_width = 400,
                           .picture_height = 300}));
         EXPECT_EQ(null_screen().scale, 2);
         EXPECT_EQ(GetMaxX(), 499);
     }},
    {"D06_TheUsersScaleStays",
     [] {
         // The same room and picture without scale_from_desktop: the canvas stays at 1000 / 4 =
         // 250 columns, though the picture needs 400.
         null_screen().width = 1000;
         null_screen().height = 700;
         ASSERT_TRUE(open({.scale = 4, .picture_width = 400, .picture_height = 300}));
         EXPECT_EQ(null_screen().scale, 4);
         EXPECT_EQ(GetMaxX(), 249);
     }},
    {"D09_ANewWindowShowsTheBlackCanvas",
     [] {
         ASSERT_TRUE(open({}));
         EXPECT_TRUE(null_screen().showing);
         EXPECT_EQ(null_screen().shown.width, GetMaxX() + 1);
         EXPECT_EQ(shown(0, 0), kBlack);
         EXPECT_EQ(shown(GetMaxX(), GetMaxY()), kBlack);
     }},
    {"D09_AWindowThatDoesNotOpenIsAGraphError",
     [] {
         null_screen().refuses = true;
         EXPECT_FALSE(open({}));
         EXPECT_FALSE(null_screen().showing);
     }},
    {"D10_D11_PresentThenFlushShows",
     [] {
         ASSERT_TRUE(open({}));
         draw_red_bar();
         // Drawing only queues the changed area; the picture on show stays black until Writeln
         // hands it over.
         EXPECT_EQ(null_screen().pending.size(), 1U);
         EXPECT_EQ(shown(15, 15), kBlack) << "shown before the hand-over";
         Writeln("");
         EXPECT_EQ(shown(15, 15), kRed);
         EXPECT_EQ(shown(20, 15), kBlack);
         EXPECT_TRUE(null_screen().pending.empty());
     }},
    {"D11_AFlushWithNothingPendingShowsNothingNew",
     [] {
         ASSERT_TRUE(open({}));
         // The first Writeln takes along anything that opening left pending, so the second has
         // nothing to hand over.
         Writeln("");
         const Surface before = null_screen().shown;
         Writeln("");
         EXPECT_EQ(null_screen().shown.pixels, before.pixels);
         EXPECT_TRUE(null_screen().pending.empty());
     }},
    {"D15_AfterTheCloseRequestDrawingReachesOnlyTheCanvas",
     [] {
         ASSERT_TRUE(open({}));
         // The request comes before the drawing, so both counters must still be 0: the bar is
         // neither presented nor flushed.
         close_null_window();
         draw_red_bar();
         Writeln("");
         EXPECT_EQ(graph_surface().at(15, 15), kRed);
         EXPECT_EQ(shown(15, 15), kBlack);
         EXPECT_EQ(null_screen().presents, 0);
         EXPECT_EQ(null_screen().flushes, 0);
     }},
    {"D16_ChangesPendingWhenTheWindowGoesAreNotShown",
     [] {
         ASSERT_TRUE(open({}));
         draw_red_bar();
         // Going offscreen takes the window away while the bar is still pending. The null screen
         // keeps its last picture, which must not have gained the bar.
         init_offscreen_graph(64, 64);
         EXPECT_FALSE(null_screen().showing);
         EXPECT_EQ(shown(15, 15), kBlack);
     }},
    {"D19_ThePictureInWordsReachesTheWindow",
     [] {
         ASSERT_TRUE(open({}));
         describe_picture("a race", "purple leads");
         EXPECT_EQ(null_screen().label, "a race");
         EXPECT_EQ(null_screen().news, "purple leads");
     }},
};

// The null screen and console are shared by the whole program, so each clause starts from fresh
// ones. TearDown runs even when an ASSERT has cut a clause short, so no window stays open for the
// next test.
class WindowContract : public ::testing::TestWithParam<Clause> {
  protected:
    void SetUp() override {
        null_screen() = {};
        console::null_console() = {};
    }
    // The other tests draw offscreen.
    void TearDown() override { init_offscreen_graph(64, 64); }
};

TEST_P(WindowContract, Holds) {
    GetParam().holds();
}

INSTANTIATE_TEST_SUITE_P(Clauses, WindowContract, ::testing::ValuesIn(kClauses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
