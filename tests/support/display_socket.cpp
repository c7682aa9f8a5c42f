#include "tests/support/display_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace testing_support {

sockaddr_un unix_address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

namespace {

// The folder of the display sockets, made where there is none as the X server makes it:
// sticky and open to every user, whose servers put their sockets there as well.
void make_socket_folder() {
    constexpr const char* kFolder = "/tmp/.X11-unix";
    if (mkdir(kFolder, 01777) == 0) (void)chmod(kFolder, 01777);  // as the umask left it
}

}  // namespace

DisplaySocket listen_on_free_display(int first) {
    make_socket_folder();
    for (int n = first; n < 1000; ++n) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
        if (std::filesystem::exists(path) ||
            std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            continue;
        const sockaddr_un address = unix_address(path);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            listen(fd, 16) == 0)
            return {fd, path, ":" + std::to_string(n)};
        close(fd);
    }
    return {};
}

}  // namespace testing_support
