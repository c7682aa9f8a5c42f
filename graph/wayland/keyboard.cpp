/*
 * Follows the seat's keyboard and hands its key presses on as PC keys. The seat's capabilities
 * create or drop keyboard_, a keymap event builds state_, modifier events update it, and key
 * events read it. Until a usable keymap has come, keys and modifiers are dropped. The callbacks
 * run in whichever thread dispatches the connection's events.
 */
#include "graph/wayland/keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>

#include "graph/internal/keysym_keys.h"
#include "runtime/window_keys.h"

namespace traktory {
Keyboard::Keyboard(wl_seat* seat) : seat_(seat), context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    static const wl_seat_listener kSeatListener = {capabilities,
                                                   [](void*, wl_seat*, const char*) {}};
    // Without a seat, or a context to compile keymaps with, no listener is added and the object
    // stays idle.
    if (seat_ && context_) wl_seat_add_listener(seat_, &kSeatListener, this);
}

Keyboard::~Keyboard() {
    if (keyboard_) wl_keyboard_destroy(keyboard_);
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (context_) xkb_context_unref(context_);
}

// Comes again whenever the seat's devices change, so keyboard_ tells whether there is anything to
// do: a second event with a keyboard present creates no second proxy.
void Keyboard::capabilities(void* data, wl_seat* seat, uint32_t caps) {
    auto* self = static_cast<Keyboard*>(data);
    const bool has_keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    // Where the window has the keyboard, and where a repeat is due, matters not: keys come
    // only to the window that has it, and a held key types once.
    static const wl_keyboard_listener kKeyboardListener = {
        keymap_event,
        [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {},
        [](void*, wl_keyboard*, uint32_t, wl_surface*) {},
        key_event,
        modifiers_event,
        [](void*, wl_keyboard*, int32_t, int32_t) {}};
    if (has_keyboard && !self->keyboard_) {
        self->keyboard_ = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(self->keyboard_, &kKeyboardListener, self);
    } else if (!has_keyboard && self->keyboard_) {
        wl_keyboard_destroy(self->keyboard_);
        self->keyboard_ = nullptr;
    }
}

void Keyboard::keymap_event(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    auto* self = static_cast<Keyboard*>(data);
    void* text = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1
                     ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0)
                     : MAP_FAILED;
    // The descriptor is ours to close, also for a format that is not read; the mapping outlives
    // it.
    close(fd);
    if (text == MAP_FAILED) return;
    xkb_keymap* keymap =
        xkb_keymap_new_from_string(self->context_, static_cast<const char*>(text),
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    // A keymap that does not compile leaves the previous one in use.
    if (!keymap) return;
    if (self->state_) xkb_state_unref(self->state_);
    if (self->keymap_) xkb_keymap_unref(self->keymap_);
    self->keymap_ = keymap;
    // The new state starts with no modifiers held, until the next modifiers event sets them.
    self->state_ = xkb_state_new(keymap);
}

void Keyboard::key_event(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key,
                         uint32_t state) {
    auto* self = static_cast<Keyboard*>(data);
    // Releases are ignored.
    if (!self->state_ || state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
    const auto arrived = std::chrono::steady_clock::now();
    // Wayland names keys by their evdev codes, xkb by those plus 8.
    const xkb_keycode_t code = key + 8;
    // xkb answers -1 for a modifier the keymap does not know, so only a value above 0 counts as
    // held.
    auto active = [&](const char* name) {
        return xkb_state_mod_name_is_active(self->state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    const auto typed = pc_key_of(
        xkb_state_key_get_one_sym(self->state_, code), xkb_state_key_get_utf32(self->state_, code),
        active(XKB_MOD_NAME_SHIFT), active(XKB_MOD_NAME_CTRL), active(XKB_MOD_NAME_ALT));
    // A key without a counterpart in the PC vocabulary gives no value and is dropped.
    if (typed) put_window_key({typed->extended, typed->code, arrived});
}

// The masks replace the state's own, so key events need not track modifiers. The group goes in as
// the locked layout, with the depressed and latched layouts at 0.
void Keyboard::modifiers_event(void* data, wl_keyboard*, uint32_t, uint32_t depressed,
                               uint32_t latched, uint32_t locked, uint32_t group) {
    auto* self = static_cast<Keyboard*>(data);
    if (self->state_) xkb_state_update_mask(self->state_, depressed, latched, locked, 0, 0, group);
}

}  // namespace traktory
