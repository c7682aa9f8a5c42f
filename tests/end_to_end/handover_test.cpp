// What each call of the drawing library draws is with the X server before the program next
// writes to the console, and within a moment when it waits elsewhere: the graph driver's
// window against the offscreen render.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "graph/graph.h"
#include "graph/internal/window_backend.h"
#include "tests/support/examples.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/pty_process.h"
#include "tests/support/x11_client.h"
#include "tests/support/xvfb.h"

namespace {

using namespace testing_support;

class Handover : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_XVFB();
        ASSERT_TRUE(server.running());
        driver =
            std::make_unique<PtyProcess>(std::vector<std::string>{GRAPH_DRIVER},
                                         std::vector<std::string>{"DISPLAY=" + server.display()});
        ASSERT_TRUE(driver->wait_for_text("drawn"));
        client = std::make_unique<X11Client>(server.display());
        window = client->find_window(traktory::kWindowTitle);
        ASSERT_TRUE(window);
    }
    void TearDown() override {
        if (driver) driver->send("\x04");
    }
    // Gives the order and waits for its report; the picture is read at once after it.
    std::vector<traktory::Rgb> after(const std::string& order) {
        driver->send(order + "\n");
        EXPECT_TRUE(driver->wait_for_text("drawn " + order)) << order;
        return client->pixels(window->id, 1366, 768);
    }

    Xvfb server{1366, 768};
    std::unique_ptr<PtyProcess> driver;
    std::unique_ptr<X11Client> client;
    std::optional<WindowInfo> window;
};

TEST_F(Handover, AStormOfCallsIsWholeWhenTheConsoleIsWritten) {
    EXPECT_EQ(after("storm"), offscreen(1366, 768, [] {
                  draw_examples();
                  draw_storm();
              }));
}

TEST_F(Handover, AWholeRaceEndsAsTheOffscreenRace) {
    EXPECT_EQ(after("race"), offscreen(1366, 768, [] {
                  draw_examples();
                  draw_race();
              }));
}

TEST_F(Handover, ACallShowsWithinAMomentWhenTheProgramWaitsElsewhere) {
    driver->send("quiet\n");
    ASSERT_TRUE(driver->wait_for_text("drawn quiet"));
    // The driver waits for ever: only the window thread's timer, a millisecond after the
    // call, hands it over.
    EXPECT_TRUE(client->wait_for_pixels(window->id, 1366, 768, offscreen(1366, 768, [] {
                                            draw_examples();
                                            draw_quiet_bar();
                                        })));
}

}  // namespace
