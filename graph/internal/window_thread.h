#pragma once

// What every desktop window backend shares: a thread of its own that creates the window and
// reports once whether it has shown itself; the changes waiting for the screen, with the
// timer that bounds their wait. How the canvas fits the window is window_geometry.h's.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "graph/internal/changed_areas.h"
#include "graph/internal/window_backend.h"

namespace traktory {

class WindowThread : public Window {
  public:
    WindowThread(WindowMode mode, const WindowChoice& choice, Canvas& canvas);

    // Starts run() on the window thread and waits for its report.
    bool start();

    // The first change after a flush starts the backend's timer, which keeps the longest
    // wait without waking the window thread for every change; a flush before it runs out
    // stops it again. The timer runs exactly while changes are pending.
    void present(Rect changed, std::optional<std::uint8_t> fill) final;
    void present_rows(Rect changed, std::uint8_t colour, std::span<const Rect> rows) final;
    void flush() final;

  protected:
    // Waits for the window thread to end; the backend's destructor tells it to end first.
    void join();

    const WindowMode mode_;
    const WindowChoice choice_;
    Canvas& canvas_;

  private:
    // Creates and shows the window, sets shown, then serves the window until it goes.
    virtual void run(std::promise<bool>& shown) = 0;
    // Whether there is a window to show changes in: none before it is shown, after it was
    // closed, once its server is gone, or while it is silent.
    virtual bool showing() const = 0;
    // Has the window thread call flush() once the time has passed, unless stopped first.
    virtual void start_timer(std::chrono::nanoseconds after) = 0;
    virtual void stop_timer() = 0;
    // Hands the changes to the screen, converted from the canvas as it now is.
    virtual void send(const ChangedAreas& changes) = 0;

    // Whether a change can be shown; the first since a flush starts the timer.
    bool take_change();

    ChangedAreas changed_;
    std::thread thread_;
    // What the window thread could not have before the window showed; set before its report.
    std::string missing_;
    // The window thread ended for want of memory or a thread after the window showed.
    std::atomic<bool> lost_ = false;
};

// The window once its thread has shown it, or nullptr when it could not.
std::unique_ptr<Window> started(std::unique_ptr<WindowThread> window);

}  // namespace traktory
