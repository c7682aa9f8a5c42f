#pragma once

// Making the window takes round trips to the X server that Xlib cannot bound one by one: it
// waits for every answer however long the server takes. A server that answers the probe and
// then stops (stopped, wedged, or grabbed by another client for good) would hold the program
// there with the terminal already raw. A watch bounds the round trips together instead: it
// ends the program once the server has given no answer for its patience, however many round
// trips a slow link takes in all.

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace traktory {

class StartupWatch {
  public:
    // Starts watching: if the start-up has not moved on for the patience, the program ends
    // with code 1, saying in one line that the server stopped answering.
    explicit StartupWatch(std::chrono::steady_clock::duration patience);
    // Stops watching.
    ~StartupWatch();
    StartupWatch(const StartupWatch&) = delete;
    StartupWatch& operator=(const StartupWatch&) = delete;

    // The start-up moved on (the server answered): the patience starts over.
    void moved();
    // The same for the watch that runs now, if one does.
    static void server_answered();
    // Counts every answer that comes on the connection (a reply, an event, an error) as the
    // start-up moving on, while a watch runs: the connection reports after each request.
    static void follow(Display* display);

  private:
    void watch();

    const std::chrono::steady_clock::duration patience_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::chrono::steady_clock::time_point deadline_;
    bool ended_ = false;
    // Standard error as it was at the start: the connection takes Xlib's words from it
    // for a while, and the watch's own must reach the user.
    int error_output_;
    std::thread thread_;
};

}  // namespace traktory
