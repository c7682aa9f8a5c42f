#pragma once

// The keys typed into the window, where the compositor gives it the keyboard: decoded with
// xkbcommon by the keymap the compositor sends into the PC keyboard's vocabulary, as the
// terminal's decoder gives it, and handed to the console with the time each arrived.

#include <wayland-client.h>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace traktory {

class Keyboard {
  public:
    // The seat stays the connection's.
    explicit Keyboard(wl_seat* seat);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

  private:
    static void capabilities(void* data, wl_seat* seat, uint32_t caps);
    static void keymap_event(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size);
    static void key_event(void* data, wl_keyboard*, uint32_t serial, uint32_t time, uint32_t key,
                          uint32_t state);
    static void modifiers_event(void* data, wl_keyboard*, uint32_t serial, uint32_t depressed,
                                uint32_t latched, uint32_t locked, uint32_t group);

    wl_seat* seat_;
    wl_keyboard* keyboard_ = nullptr;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

}  // namespace traktory
