// The program itself: its console menu in a pseudo-terminal, its window on a private X server.

#include <gtest/gtest.h>

#include "font8x8.h"
#include "graph.h"
#include "landscape.h"
#include "pty_process.h"
#include "tractor.h"
#include "x11_client.h"
#include "xvfb.h"

namespace {

using namespace testing_support;

// The expected text of screen rows 0 to 5, each compared whole by menu_shown(), whose loop bound
// of 6 has to match the number of entries here.
const char* const kMenu[] = {"menu",       "1) prvy traktor",         "2) druhy traktor",
                             "3) preteky", "4) vycistenie obrazovky", "9) koniec"};

// Makes the expected picture by running the drawing calls in the test's own process, at the size
// of the window it will be compared with. The parameter is a plain function pointer, so a lambda
// passed here can capture nothing.
std::vector<traktory::Rgb> offscreen(int width, int height, void (*draw)()) {
    traktory::init_offscreen_graph(width, height);
    draw();
    return rgb_of(traktory::graph_surface());
}

// The landscape expected in the window before a key has been pressed.
void scene() {
    OBLOHA();
    KOPCE();
    OKOLIE();
}

// The program started in a terminal with its window on a private X server.
class Program {
  public:
    // When the server does not run, the constructor stops early and leaves process_ and client_
    // null. The accessors below dereference them unchecked, so a test has to assert started()
    // before it uses them.
    explicit Program(int width = 1366, int height = 768)
        : width_(width), height_(height), server_(width, height) {
        if (!server_.running()) return;
        process_ =
            std::make_unique<PtyProcess>(std::vector<std::string>{TRAKTORY_BINARY},
                                         std::vector<std::string>{"DISPLAY=" + server_.display()});
        client_ = std::make_unique<X11Client>(server_.display());
    }

    // Waits for the last menu line before it looks for the window, as the lookup is made once and
    // its result kept. window(), pixels() and shows() read window_ and are valid only after this
    // returned true.
    bool started() {
        if (!process_ || !process_->wait_for_text("9) koniec")) return false;
        window_ = client_->find_window("Graph window application");
        return window_.has_value();
    }

    PtyProcess& terminal() { return *process_; }
    X11Client& client() { return *client_; }
    const WindowInfo& window() const { return *window_; }
    std::vector<traktory::Rgb> pixels() { return client_->pixels(window_->id, width_, height_); }
    bool shows(const std::vector<traktory::Rgb>& expected, int timeout_ms = 5000) {
        return client_->wait_for_pixels(window_->id, width_, height_, expected, timeout_ms);
    }
    // Row 6 has to be empty as well, so a menu with "Nespravna volba" still below it does not
    // count as shown.
    bool menu_shown() {
        for (int r = 0; r < 6; ++r)
            if (process_->screen().row(r) != kMenu[r]) return false;
        return process_->screen().row(6).empty();
    }
    // The program redraws on its own time, so the screen is checked repeatedly instead of once
    // after a key was sent.
    bool wait_for_menu() {
        return process_->wait_for([&] { return menu_shown(); });
    }
    Xvfb& server() { return server_; }

  private:
    // Members are destroyed in reverse order: the client and the process go before the server they
    // are connected to. Moving server_ below them would take the display away first.
    int width_, height_;
    Xvfb server_;
    std::unique_ptr<PtyProcess> process_;
    std::unique_ptr<X11Client> client_;
    std::optional<WindowInfo> window_;
};

TEST(Program, ShowsTheMenuAndTheLandscape) {
    REQUIRE_XVFB();
    for (const auto& [width, height] : {std::pair{1366, 768}, std::pair{1024, 600}}) {
        Program program(width, height);
        ASSERT_TRUE(program.started());
        EXPECT_TRUE(program.menu_shown()) << program.terminal().screen().text();
        // Six menu lines fill rows 0 to 5, so the cursor waits at the start of row 6.
        EXPECT_EQ(program.terminal().screen().cursor_row(), 6);
        EXPECT_EQ(program.terminal().screen().cursor_col(), 0);
        EXPECT_EQ(program.window().width, width);
        EXPECT_EQ(program.window().height, height);
        EXPECT_TRUE(program.shows(offscreen(width, height, scene))) << width;
        // Nothing came before the menu: the first bytes clear the screen.
        EXPECT_EQ(program.terminal().output().rfind("\x1b[H\x1b[2J", 0), 0u);
    }
}

TEST(Program, KeyFourClearsTheWindow) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    program.terminal().send("4");
    EXPECT_TRUE(program.shows(offscreen(1366, 768, [] { ClearDevice(); })));
    EXPECT_TRUE(program.wait_for_menu());
}

// A wrong key brings a message on row 6 and a line to be typed on row 7. The up arrow and F1
// arrive as extended keys of two codes, and the second one stays behind as the line's first
// character: 'H' (72) and ';' (59). A Return pressed as the wrong key does not end the line, as
// "ab" can still be typed after it.
TEST(Program, WrongKeysAskForALine) {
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
        // Each wait confirms one stage on the screen before the next keys go out, so a failure
        // points to the stage that went wrong.
        ASSERT_TRUE(t.wait_for([&] { return t.screen().row(6) == "Nespravna volba"; }));
        ASSERT_TRUE(t.wait_for([&] { return t.screen().row(7) == k.echo; }));
        t.send("ab");
        ASSERT_TRUE(t.wait_for([&] { return t.screen().row(7) == k.echo + "ab"; }));
        t.send("\r");
        ASSERT_TRUE(program.wait_for_menu());
    }
}

// All keys go out in one write. 5 is a wrong key and Return ends its line, 4 clears, x is wrong
// and Return ends its line, 1 draws the tractor. The final picture depends on the order: a
// clearing after the tractor would leave none.
TEST(Program, KeysTypedAheadAreHandledInOrder) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    program.terminal().send("5\r4x\r1");
    EXPECT_TRUE(program.shows(offscreen(1366, 768, [] {
        scene();
        ClearDevice();
        PRVYTRAKTOR();
    })));
    EXPECT_TRUE(program.wait_for_menu());
}

// The terminal mode has to be back to what it was before the program changed it. The menu stays on
// the screen and the cursor below it, so leaving neither clears nor prints.
TEST(Program, KeyNineEndsWithTheTerminalAsItWas) {
    REQUIRE_XVFB();
    Program program;
    const termios before = program.terminal().initial_mode();
    ASSERT_TRUE(program.started());
    program.terminal().send("9");
    const auto status = program.terminal().wait_exit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(same_mode(program.terminal().mode(), before));
    EXPECT_TRUE(program.menu_shown());
    EXPECT_EQ(program.terminal().screen().cursor_row(), 6);
}

TEST(Program, GoesOnAfterTheWindowWasClosed) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    program.client().request_close(program.window().id);
    // Closing is only a request to the program, so the window is given up to 200 waits of 10 ms,
    // about 2 seconds, to disappear.
    for (int i = 0; i < 200 && program.client().window_exists(program.window().id); ++i)
        usleep(10000);
    EXPECT_FALSE(program.client().window_exists(program.window().id));
    auto& t = program.terminal();
    // These keys draw and clear with no window left. The message that the following 5 brings shows
    // that they were all consumed and the program still reads input.
    t.send("124");
    t.send("5");
    ASSERT_TRUE(t.wait_for([&] { return t.screen().row(6) == "Nespravna volba"; }));
    t.send("\r9");
    const auto status = t.wait_exit();
    EXPECT_EQ(status.code, 0);
    // Xlib's default error handler prints "X Error" before it ends the program, so that text would
    // reveal a request sent to the destroyed window.
    EXPECT_EQ(t.output().find("X Error"), std::string::npos);
}

// Needs no X server, hence no REQUIRE_XVFB: the display number is one where no server is expected.
TEST(Program, WithoutADisplayEndsWithCodeOneAndNoMenu) {
    PtyProcess p({TRAKTORY_BINARY}, {"DISPLAY=:9876"});
    const auto status = p.wait_exit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 1);
    EXPECT_NE(p.screen().text().find(
                  "Error: Not in graphics mode (use InitGraph and test GraphResult afterwards)"),
              std::string::npos);
    EXPECT_EQ(p.output().find("menu"), std::string::npos);
}

// The result text as the window shows it: rows 450 .. 465 from column 600.
std::string text_in_window(const std::vector<traktory::Rgb>& pixels, int width) {
    // Tries each possible result in turn and returns the one whose every pixel matches, or an
    // empty string while the text is absent or half drawn. The picture has to be at least 952 wide
    // and 466 high, since the longest text has 22 characters and ends at column 600 + 22 * 16 - 1
    // = 951.
    for (const std::string text : {"fialovy traktor vyhral", "cerveny traktor vyhral", "remiza"}) {
        bool match = true;
        for (int y = 450; y <= 465 && match; ++y)
            for (int x = 600; x < 600 + 16 * static_cast<int>(text.size()) && match; ++x) {
                const auto glyph =
                    traktory::kFont8x8[static_cast<unsigned char>(text[(x - 600) / 16])];
                // Each font pixel covers 2 x 2 window pixels. At x = 618, y = 453 the character is
                // 18 / 16 = 1, the glyph row 3 / 2 = 1 and the bit 0x80 >> (2 / 2) = 0x40.
                const bool set = glyph[(y - 450) / 2] & (0x80 >> ((x - 600) % 16 / 2));
                const auto& p = pixels[static_cast<std::size_t>(y) * width + x];
                // A set pixel has to be black and an unset one anything but black, so the
                // background colour does not matter.
                if (set != (p == traktory::kDefaultPalette[0])) match = false;
            }
        if (match) return text;
    }
    return "";
}

TEST(Program, KeysOneTwoThreeDrawTheTractorsAndRunTheRace) {
    REQUIRE_XVFB();
    Program program;
    ASSERT_TRUE(program.started());
    program.terminal().send("12");
    EXPECT_TRUE(program.shows(offscreen(1366, 768, [] {
        scene();
        PRVYTRAKTOR();
        DRUHYTRAKTOR();
    })));
    program.terminal().send("3");
    std::string result;
    // The race takes its own time, so up to 30 seconds are allowed. The condition stores what it
    // found in result, which the later checks print when they fail.
    ASSERT_TRUE(program.terminal().wait_for(
        [&] { return !(result = text_in_window(program.pixels(), 1366)).empty(); }, 30000));
    const auto pixels = program.pixels();
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 1366 + x]; };
    // The seed is not fixed here, so the tractors' final places are unknown. Counting their
    // colours along one row of each finds them wherever they stopped.
    int purple = 0, red = 0;
    for (int x = 300; x < 1340; ++x) {
        purple += at(x, 346) == traktory::kDefaultPalette[5];
        red += at(x, 421) == traktory::kDefaultPalette[4];
    }
    EXPECT_GE(purple, 31) << result;
    EXPECT_GE(red, 31) << result;
    EXPECT_TRUE(program.wait_for_menu());
    program.terminal().send("9");
    EXPECT_EQ(program.terminal().wait_exit().code, 0);
}

}  // namespace
