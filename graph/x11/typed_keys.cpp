#include "graph/x11/typed_keys.h"

#include <X11/Xutil.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>

#include "graph/internal/keysym_keys.h"
#include "runtime/window_keys.h"

namespace traktory {

void hand_key_to_console(XKeyEvent event) {
    const auto arrived = std::chrono::steady_clock::now();
    char typed[8];
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&event, typed, sizeof typed, &keysym, nullptr);
    // Xlib types Latin-1, the control characters of Ctrl included; a keysym beyond it
    // names its character through xkbcommon.
    const char32_t character = length == 1 ? static_cast<unsigned char>(typed[0])
                                           : xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keysym));
    const auto key =
        pc_key_of(static_cast<std::uint32_t>(keysym), character, (event.state & ShiftMask) != 0,
                  (event.state & ControlMask) != 0, (event.state & Mod1Mask) != 0);
    if (key) put_window_key({key->extended, key->code, arrived});
}

}  // namespace traktory
