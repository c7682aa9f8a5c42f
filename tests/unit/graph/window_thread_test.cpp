// When the window thread's timer is set and stopped around the program's hand-overs: the
// longest wait is kept for every change, an animation that pauses between its frames sets the
// timer once a frame and never wakes the window thread in a pause, and a wait on a key leaves
// no timer behind. No time passes: each pause is given as over at once.

#include "graph/internal/window_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace traktory {
namespace {

using Clock = std::chrono::steady_clock;

// A backend that only counts what the base asks of it.
class CountingWindow final : public WindowThread {
  public:
    explicit CountingWindow(Canvas& canvas)
        : WindowThread(WindowMode::chosen, WindowChoice{.width = 64, .height = 48}, canvas) {}
    ~CountingWindow() override { join(); }

    using WindowThread::timer_ran_out;

    std::vector<Clock::time_point> set;  // every due time the timer was set for
    int stops = 0;
    int sends = 0;

  private:
    void run(std::promise<bool>& shown) override {
        std::lock_guard guard(canvas_.lock);
        fit_canvas(64, 48);
        shown.set_value(true);
    }
    bool showing() const override { return true; }
    void start_timer(Clock::time_point due) override { set.push_back(due); }
    void stop_timer() override { ++stops; }
    void send(const ChangedAreas&) override { ++sends; }
};

class WindowTimer : public ::testing::Test {
  protected:
    // The program's thread calls present() and flush() with the canvas lock held.
    void SetUp() override {
        ASSERT_TRUE(window.start());
        held.lock();
    }

    // A change, and the latest time it may reach the screen.
    Clock::time_point draw() {
        window.present({1, 1, 2, 2}, std::nullopt);
        return Clock::now() + Window::kLongestWait;
    }

    Canvas canvas;
    CountingWindow window{canvas};
    std::unique_lock<std::mutex> held{canvas.lock, std::defer_lock};
};

TEST_F(WindowTimer, AnAnimationSetsItOnceAFrameAndKeepsTheLongestWait) {
    constexpr int kFrames = 10;
    for (int frame = 0; frame < kFrames; ++frame) {
        const auto latest = draw();
        window.present({10, 10, 12, 12}, std::nullopt);
        ASSERT_FALSE(window.set.empty());
        EXPECT_LE(window.set.back(), latest) << "frame " << frame;
        window.flush(Clock::now());  // a pause, over at once
    }
    // The first frame's change sets it, then each pause once: never stopped in a pause.
    EXPECT_EQ(window.set.size(), kFrames + 1u);
    EXPECT_EQ(window.stops, 0);
    EXPECT_EQ(window.sends, kFrames);
}

TEST_F(WindowTimer, AWaitOnAKeyOrAPauseAfterNothingDrawnLeavesNoTimer) {
    draw();
    window.flush(std::nullopt);  // a key
    EXPECT_EQ(window.stops, 1);
    window.flush(std::nullopt);  // nothing pending, no timer: nothing to do
    EXPECT_EQ(window.stops, 1);

    draw();
    window.flush(Clock::now());  // a frame's pause sets it for after the pause
    const auto set = window.set.size();
    window.flush(Clock::now());  // the next pause drew nothing: the timer would wake it
    EXPECT_EQ(window.stops, 2);
    EXPECT_EQ(window.set.size(), set);
    EXPECT_EQ(window.sends, 2);
}

TEST_F(WindowTimer, RunningOutHandsTheChangesOverAndAChangeAfterSetsItAgain) {
    draw();
    window.timer_ran_out();
    EXPECT_EQ(window.sends, 1);
    EXPECT_EQ(window.stops, 0);  // it is no longer set
    const auto latest = draw();
    ASSERT_EQ(window.set.size(), 2u);
    EXPECT_LE(window.set.back(), latest);
}

}  // namespace
}  // namespace traktory
