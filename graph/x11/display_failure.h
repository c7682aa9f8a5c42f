#pragma once

// Opening the display that DISPLAY names, and saying why it did not open in words a user can
// act on.

#include <X11/Xlib.h>

#include <string>
#include <string_view>

namespace traktory {

struct OpenedDisplay {
    Display* display = nullptr;
    std::string failure;  // why there is none, in one line
};

// Opens the display once its server has answered a probe of this side's own within a few
// seconds. An X server resets itself when its last client leaves (unless started with
// -noreset) and drops the connections that arrive meanwhile; a server that hangs up is
// therefore asked again for a moment before that counts.
OpenedDisplay open_display();

}  // namespace traktory
