#pragma once

// Keys typed into the program's window, handed from the window's thread to the console, which
// takes them as its own, in the order they arrived among the terminal's: the menu cannot tell
// where a key was typed. A window system that gives the window the keyboard puts them here.

#include <chrono>
#include <cstdint>
#include <vector>

namespace traktory {

struct WindowKey {
    bool extended = false;  // as Key: a character, or 0 and this extended code
    std::uint8_t code = 0;
    std::chrono::steady_clock::time_point arrived;
};

// Puts a key in the queue; from any thread.
void put_window_key(const WindowKey& key);
// The keys put since the last call, oldest first.
std::vector<WindowKey> take_window_keys();
// A descriptor that is readable while keys wait, for the console's wait on the terminal; -1
// where there is none (the queue then holds no keys).
int window_keys_descriptor();

}  // namespace traktory
