// The window shows the program's own pixels whatever IPC namespaces the program and the X
// server are in, also where the server's namespace holds a segment of the same id as the
// program's (another program's frame, or one crafted to be shown): the memory goes to the
// server as a descriptor where the connection takes one, a segment only where the server
// shows that it reads the program's own, and elsewhere the pixels go inside the requests.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/program_under_test.h"
#include "tests/support/x11_relay.h"

namespace {

using namespace testing_support;

constexpr int kWidth = 640, kHeight = 480;

// A segment in the server's namespace at the id the program's first segment gets in a
// namespace of its own.
enum class Occupant {
    none,
    frame,    // another program's frame: as large as the program's, only its owner's
    crafted,  // one page of black that anyone may attach, as an attacker leaves it
};

// Makes the occupant in the IPC namespace of the process, as its first segment; whether it
// got the id 0 that a fresh namespace gives first. The user namespace that owns the IPC
// namespace is joined first: its owner has the right to enter what it holds. nsenter(1)
// joins them, a program of one thread as only such may join a user namespace.
bool make_occupant(pid_t in_namespace_of, Occupant occupant) {
    const bool frame = occupant == Occupant::frame;
    const std::size_t bytes = frame ? std::size_t{kWidth} * kHeight * 4 : 4096;
    const std::string command = "nsenter --preserve-credentials --user --ipc --target " +
                                std::to_string(in_namespace_of) + " ipcmk --shmem " +
                                std::to_string(bytes) + " --mode " + (frame ? "0600" : "0666");
    FILE* made = popen(command.c_str(), "r");
    if (!made) return false;
    char said[128] = "";
    const bool read = std::fgets(said, sizeof said, made) != nullptr;
    return pclose(made) == 0 && read && std::string(said) == "Shared memory id: 0\n";
}

// The device and inode of each mapping of the process that could hold the program's frame.
std::set<std::string> shared_mappings(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> found;
    for (std::string line; std::getline(maps, line);) {
        if (line.find("/SYSV") == std::string::npos &&
            line.find("memfd:traktory frame") == std::string::npos)
            continue;
        std::istringstream fields(line);
        std::string range, mode, offset, device, inode;
        fields >> range >> mode >> offset >> device >> inode;
        found.insert(device.append(" ").append(inode));
    }
    return found;
}

// Whether the server maps memory that the program maps as its frame.
bool server_shares_the_frame(pid_t program, pid_t server) {
    const auto theirs = shared_mappings(server);
    for (const auto& mapping : shared_mappings(program))
        if (theirs.contains(mapping)) return true;
    return false;
}

struct Placement {
    const char* name;
    bool server_elsewhere;   // in an IPC namespace of its own
    bool program_elsewhere;  // the same
    Occupant occupant;
    // Through a relay, which passes no descriptors: a System V segment or nothing.
    bool relayed;
    bool shared;  // the window's pixels go through shared memory
};

void PrintTo(const Placement& c, std::ostream* os) {
    *os << c.name;
}

class SharedMemory : public ::testing::TestWithParam<Placement> {};

TEST_P(SharedMemory, TheWindowShowsOnlyTheProgramsOwnPixels) {
    REQUIRE_PROGRAMS("Xvfb", "unshare", "nsenter", "ipcmk");
    const Placement& p = GetParam();
    if (p.server_elsewhere || p.program_elsewhere)
        REQUIRE_USER_NAMESPACES("an IPC namespace of its own");
    std::optional<X11Relay> relay;
    bool occupied = true;
    ProgramSetup setup{.width = kWidth, .height = kHeight};
    // In a user namespace of its own, where the user stays who it is.
    if (p.server_elsewhere) setup.server_launcher = {"unshare", "--map-current-user", "--ipc"};
    if (p.program_elsewhere) setup.launcher = {"/usr/bin/unshare", "--map-current-user", "--ipc"};
    setup.beside_server = [&](const Xvfb& server) -> std::vector<std::string> {
        if (p.occupant != Occupant::none) occupied = make_occupant(server.pid(), p.occupant);
        if (!p.relayed) return {};
        relay.emplace(server.display(), std::chrono::milliseconds(0));
        return {"DISPLAY=" + relay->display()};
    };
    Program program(setup);
    ASSERT_TRUE(occupied);
    ASSERT_TRUE(program.started()) << program.terminal().screen().text();
    EXPECT_TRUE(program.shows(offscreen(kWidth, kHeight, scene)));
    EXPECT_EQ(server_shares_the_frame(program.terminal().pid(), program.server().pid()), p.shared);
    ASSERT_TRUE(program.press("12"));
    EXPECT_TRUE(program.shows(offscreen(kWidth, kHeight, scene_with_tractors)));
    quits_with_zero(program);
}

INSTANTIATE_TEST_SUITE_P(
    Namespaces, SharedMemory,
    ::testing::Values(
        Placement{"Same", false, false, Occupant::none, false, true},
        Placement{"ServerElsewhere", true, false, Occupant::none, false, true},
        Placement{"ProgramElsewhere", false, true, Occupant::none, false, true},
        Placement{"BothElsewhereIdsCollide", true, true, Occupant::frame, false, true},
        Placement{"CraftedSegment", true, true, Occupant::crafted, false, true},
        Placement{"SameRelayed", false, false, Occupant::none, true, true},
        Placement{"ServerElsewhereRelayed", true, false, Occupant::none, true, false},
        Placement{"ProgramElsewhereRelayed", false, true, Occupant::none, true, false},
        Placement{"BothElsewhereIdsCollideRelayed", true, true, Occupant::frame, true, false},
        Placement{"CraftedSegmentRelayed", true, true, Occupant::crafted, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
