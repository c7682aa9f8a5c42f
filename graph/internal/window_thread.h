#pragma once

// What every window backend shares: a thread of its own that creates the window and
// reports once whether it has shown itself; the changes waiting for the screen, with the
// timer that bounds their wait; the scale between canvas and window.

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "graph/internal/changed_areas.h"
#include "graph/internal/resample.h"
#include "graph/internal/window_backend.h"

namespace traktory {

// An area of the window, in the window's own pixels.
struct WindowArea {
    int x, y, width, height;
};

class WindowThread : public Window {
  public:
    WindowThread(WindowMode mode, const WindowChoice& choice, Canvas& canvas);

    // Starts run() on the window thread and waits for its report.
    bool start();

    // The first change after a flush starts the backend's timer, which keeps the longest
    // wait without waking the window thread for every change; a flush before it runs out
    // stops it again. The timer runs exactly while changes are pending.
    void present(Rect changed, std::optional<std::uint8_t> fill) final;
    void flush() final;

  protected:
    // Waits for the window thread to end; the backend's destructor tells it to end first.
    void join();

    // Where an area of the canvas shows in the window: each canvas pixel as a block of
    // scale x scale window pixels, or resampled.
    WindowArea window_area(Rect canvas_area) const;
    // The canvas pixels that a damaged area of the window shows.
    Rect canvas_area(WindowArea damaged) const;
    // The chosen client size where it fits the room a screen leaves for it, else the
    // largest client of the same shape that fits (at least a pixel each way), to show the
    // canvas resampled.
    WindowArea chosen_client_within(long room_width, long room_height) const;
    // Settles the scale for the window's client area and sizes the canvas to it, in whole
    // blocks, never smaller than one pixel whatever the window system gave. A chosen window
    // that came out smaller than chosen (the screen had no room for it) keeps the chosen
    // canvas, resampled to the client area.
    void fit_canvas(int client_width, int client_height);
    // The side of the block that shows one canvas pixel, settled by fit_canvas.
    int scale() const { return scale_; }
    // A resampled window that the window manager gave another size shows the canvas at that
    // size; whether it had to change.
    bool follow_client_size(int client_width, int client_height);
    // How the canvas is shown smaller than chosen; null when it is shown in blocks.
    const Resample* resample() const { return resample_ ? &*resample_ : nullptr; }

    const WindowMode mode_;
    const WindowChoice choice_;
    Canvas& canvas_;

  private:
    // Creates and shows the window, sets shown, then serves the window until it goes.
    virtual void run(std::promise<bool>& shown) = 0;
    // Whether there is a window to show changes in: none before it is shown, after it was
    // closed, or once its server is gone.
    virtual bool showing() const = 0;
    // Has the window thread call flush() once the time has passed, unless stopped first.
    virtual void start_timer(std::chrono::nanoseconds after) = 0;
    virtual void stop_timer() = 0;
    // Hands the changes to the screen, converted from the canvas as it now is.
    virtual void send(const ChangedAreas& changes) = 0;

    ChangedAreas changed_;
    std::optional<Resample> resample_;
    int scale_;
    std::thread thread_;
};

// The window once its thread has shown it, or nullptr when it could not.
std::unique_ptr<Window> started(std::unique_ptr<WindowThread> window);

}  // namespace traktory
