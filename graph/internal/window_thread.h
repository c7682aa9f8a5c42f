#pragma once

// What every window backend shares: a thread of its own that creates the window and
// reports once whether it has shown itself.

#include <future>
#include <memory>
#include <thread>

#include "graph/internal/window_backend.h"

namespace traktory {

class WindowThread : public Window {
  public:
    // Starts run() on the window thread and waits for its report.
    bool start();

  protected:
    // Waits for the window thread to end; the backend's destructor tells it to end first.
    void join();

  private:
    // Creates and shows the window, sets shown, then serves the window until it goes.
    virtual void run(std::promise<bool>& shown) = 0;

    std::thread thread_;
};

// The window once its thread has shown it, or nullptr when it could not.
std::unique_ptr<Window> started(std::unique_ptr<WindowThread> window);

}  // namespace traktory
