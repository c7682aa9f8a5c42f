#pragma once

// The listening socket of a display of the tests' own, where an X server would listen.

#include <sys/un.h>

#include <string>

namespace testing_support {

// The address of a Unix socket at the path.
sockaddr_un unix_address(const std::string& path);

struct DisplaySocket {
    int listening = -1;   // -1 when no display number was free
    std::string path;     // the socket's file
    std::string display;  // ":N"
};

// Listens on the socket of the first display number from first on that no server uses:
// neither its socket nor its lock file is there.
DisplaySocket listen_on_free_display(int first);

}  // namespace testing_support
