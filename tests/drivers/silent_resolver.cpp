// Runs a program where no name lookup is ever answered, as behind a resolver that has gone
// quiet: in the network and mount namespaces it is started in, the name service switch asks
// only files and DNS, and DNS asks a name server on the namespace's loopback that takes every
// question and never answers (its socket is bound and never read; it stays open in the
// program). The namespaces come from unshare(1), a program of one thread, as a user
// namespace's, where the user stays who it is: any user may make them where the system allows
// user namespaces. Ends with 77 when they are not its own.
//   unshare --user --map-current-user --net --mount silent_resolver PROGRAM [ARGUMENTS...]

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr int kCannotIsolate = 77;

void bring_loopback_up() {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    ioctl(fd, SIOCGIFFLAGS, &request);
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    ioctl(fd, SIOCSIFFLAGS, &request);
    close(fd);
}

// Whether a name server that never answers now listens on the loopback's port 53.
bool open_silent_name_server() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Whether this process is in a user namespace of its own, not the system's, whose map is of
// every id: the files are covered only where nothing but this program sees it.
bool in_user_namespace_of_its_own() {
    std::ifstream map("/proc/self/uid_map");
    unsigned long inside = 0, outside = 0, count = 0;
    return map >> inside >> outside >> count && count != 4294967295UL;
}

// Puts a file with the text over the system's file, in this mount namespace only.
bool cover(const char* system_file, const std::string& text) {
    char path[] = "/tmp/silent-resolver-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    const bool covered = written && mount(path, system_file, nullptr, MS_BIND, nullptr) == 0;
    unlink(path);
    return covered;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        (void)std::fputs("usage: silent_resolver PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    if (!in_user_namespace_of_its_own()) {
        (void)std::fputs("silent_resolver: not in namespaces of its own (run it under unshare)\n",
                         stderr);
        return kCannotIsolate;
    }
    bring_loopback_up();
    // Each question waits 30 s for its answer, far longer than anyone waits for a lookup.
    if (!open_silent_name_server() ||
        !cover("/etc/resolv.conf", "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n") ||
        !cover("/etc/nsswitch.conf", "hosts: files dns\n")) {
        std::perror("silent_resolver: cannot set up the name server");
        return kCannotIsolate;
    }
    execv(argv[1], argv + 1);
    std::perror("silent_resolver: cannot run the program");
    return 127;
}
