#include "graph/wayland/keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>

#include "keys/cp437.h"
#include "runtime/window_keys.h"

namespace traktory {
namespace {

// The keys without a character, as the PC keyboard names them; the keypad's with Num Lock
// off as well.
std::optional<PcKey> named_key(std::uint32_t keysym) {
    using namespace pc_key;
    switch (keysym) {
        case XKB_KEY_Up:
        case XKB_KEY_KP_Up:
            return kUp;
        case XKB_KEY_Down:
        case XKB_KEY_KP_Down:
            return kDown;
        case XKB_KEY_Left:
        case XKB_KEY_KP_Left:
            return kLeft;
        case XKB_KEY_Right:
        case XKB_KEY_KP_Right:
            return kRight;
        case XKB_KEY_Home:
        case XKB_KEY_KP_Home:
            return kHome;
        case XKB_KEY_End:
        case XKB_KEY_KP_End:
            return kEnd;
        case XKB_KEY_Prior:
        case XKB_KEY_KP_Prior:
            return kPageUp;
        case XKB_KEY_Next:
        case XKB_KEY_KP_Next:
            return kPageDown;
        case XKB_KEY_Insert:
        case XKB_KEY_KP_Insert:
            return kInsert;
        case XKB_KEY_Delete:
        case XKB_KEY_KP_Delete:
            return kDelete;
        case XKB_KEY_KP_Begin:
            return kCenter;
        case XKB_KEY_ISO_Left_Tab:
            return kShiftTab;
        default:
            if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F12)
                return function(static_cast<int>(keysym - XKB_KEY_F1) + 1);
            return std::nullopt;
    }
}

// The character of the keys whose character a terminal sends in its own way.
std::optional<std::uint8_t> control_character(std::uint32_t keysym) {
    switch (keysym) {
        case XKB_KEY_Return:
        case XKB_KEY_KP_Enter:
            return 13;
        case XKB_KEY_BackSpace:
            return 8;
        case XKB_KEY_Escape:
            return 27;
        case XKB_KEY_Tab:
            return 9;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<Key> pc_key_of(std::uint32_t keysym, char32_t character, bool shift, bool ctrl,
                             bool alt) {
    const Modifier held = strongest_modifier(shift, ctrl, alt);
    if (keysym == XKB_KEY_Tab && shift) return pc_key::kShiftTab.with(held);
    if (const auto named = named_key(keysym)) return named->with(held);
    std::optional<std::uint8_t> c = control_character(keysym);
    // ASCII as it is, control characters included, as a terminal sends them; the rest in
    // the console's code page, as the terminal's decoder gives them.
    if (!c && character != 0)
        c = character < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(character))
                             : cp437_from_unicode(character);
    if (!c) return std::nullopt;
    if (alt && !ctrl)
        if (const auto code = alt_code(*c)) return Key::special(*code);
    return Key::character(*c);
}

Keyboard::Keyboard(wl_seat* seat) : seat_(seat), context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    static const wl_seat_listener kSeatListener = {capabilities,
                                                   [](void*, wl_seat*, const char*) {}};
    if (seat_ && context_) wl_seat_add_listener(seat_, &kSeatListener, this);
}

Keyboard::~Keyboard() {
    if (keyboard_) wl_keyboard_destroy(keyboard_);
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (context_) xkb_context_unref(context_);
}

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
    close(fd);
    if (text == MAP_FAILED) return;
    xkb_keymap* keymap =
        xkb_keymap_new_from_string(self->context_, static_cast<const char*>(text),
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (!keymap) return;
    if (self->state_) xkb_state_unref(self->state_);
    if (self->keymap_) xkb_keymap_unref(self->keymap_);
    self->keymap_ = keymap;
    self->state_ = xkb_state_new(keymap);
}

void Keyboard::key_event(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key,
                         uint32_t state) {
    auto* self = static_cast<Keyboard*>(data);
    if (!self->state_ || state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
    const auto arrived = std::chrono::steady_clock::now();
    // Wayland names keys by their evdev codes, xkb by those plus 8.
    const xkb_keycode_t code = key + 8;
    auto active = [&](const char* name) {
        return xkb_state_mod_name_is_active(self->state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    const auto typed = pc_key_of(
        xkb_state_key_get_one_sym(self->state_, code), xkb_state_key_get_utf32(self->state_, code),
        active(XKB_MOD_NAME_SHIFT), active(XKB_MOD_NAME_CTRL), active(XKB_MOD_NAME_ALT));
    if (typed) put_window_key({typed->extended, typed->code, arrived});
}

void Keyboard::modifiers_event(void* data, wl_keyboard*, uint32_t, uint32_t depressed,
                               uint32_t latched, uint32_t locked, uint32_t group) {
    auto* self = static_cast<Keyboard*>(data);
    if (self->state_) xkb_state_update_mask(self->state_, depressed, latched, locked, 0, 0, group);
}

}  // namespace traktory
