// The window shows the program's own pixels whatever IPC namespaces the program and the X
// server are in, also where the server's namespace holds a segment of the same id as the
// program's (another program's frame, or one crafted to be shown): the memory goes to the
// server as a descriptor where the connection takes one, a segment only where the server
// shows that it reads the program's own, and elsewhere the pixels go inside the requests.
// No way out of the program leaves a segment behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "scene/tractor.h"
#include "tests/support/program_under_test.h"
#include "tests/support/x11_relay.h"

namespace {

using namespace testing_support;

constexpr int kWidth = 640, kHeight = 480;

void scene_with_tractors() {
    scene();
    PRVYTRAKTOR();
    DRUHYTRAKTOR();
}

// A segment in the server's namespace at the id the program's first segment gets in a
// namespace of its own.
enum class Occupant {
    none,
    frame,    // another program's frame: as large as the program's, only its owner's
    crafted,  // one page of grey that anyone may attach, as an attacker leaves it
};

// Makes the occupant in the namespace of the process, as its first segment; whether it got
// the id 0 that a fresh namespace gives first.
bool make_occupant(pid_t in_namespace_of, Occupant occupant) {
    const pid_t child = fork();
    if (child == 0) {
        const std::string path = "/proc/" + std::to_string(in_namespace_of) + "/ns/ipc";
        const int ns = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (ns < 0 || setns(ns, CLONE_NEWIPC) != 0) _exit(1);
        const bool frame = occupant == Occupant::frame;
        const std::size_t bytes = frame ? std::size_t{kWidth} * kHeight * 4 : 4096;
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | (frame ? 0600 : 0666));
        void* memory = shmat(id, nullptr, 0);
        if (id != 0 || memory == reinterpret_cast<void*>(-1)) _exit(1);
        std::memset(memory, frame ? 0x5a : 0x80, bytes);
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    REQUIRE_PROGRAMS("Xvfb", "unshare");
    const Placement& p = GetParam();
    if (p.server_elsewhere || p.program_elsewhere) REQUIRE_ROOT("an IPC namespace of its own");
    std::optional<X11Relay> relay;
    bool occupied = true;
    ProgramSetup setup{.width = kWidth, .height = kHeight};
    if (p.server_elsewhere) setup.server_launcher = {"unshare", "--ipc"};
    if (p.program_elsewhere) setup.launcher = {"/usr/bin/unshare", "--ipc"};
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

// The ids of the segments in this namespace that the process created.
std::vector<int> segments_made_by(pid_t pid) {
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line);
    std::vector<int> ids;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        long key = 0, size = 0;
        int id = -1, perms = 0;
        pid_t creator = 0;
        fields >> key >> id >> perms >> size >> creator;
        if (creator == pid) ids.push_back(id);
    }
    return ids;
}

struct Ending {
    const char* name;
    void (*end)(PtyProcess&);
    int signal;
};

void PrintTo(const Ending& c, std::ostream* os) {
    *os << c.name;
}

class SegmentLeft : public ::testing::TestWithParam<Ending> {};

// Ended while it waits for the server's answer to the attach, which a slow link (100 ms each
// way, through a relay that passes no descriptors) draws out: the segment goes with it.
TEST_P(SegmentLeft, NoneWhenTheProgramEndsWhileTheServerAttachesIt) {
    REQUIRE_XVFB();
    const Ending& ending = GetParam();
    std::optional<X11Relay> relay;
    Program program(
        ProgramSetup{.width = kWidth, .height = kHeight, .beside_server = [&](const Xvfb& server) {
                         relay.emplace(server.display(), std::chrono::milliseconds(100));
                         return std::vector<std::string>{"DISPLAY=" + relay->display()};
                     }});
    auto& t = program.terminal();
    const pid_t pid = t.pid();
    ASSERT_TRUE(t.wait_for([&] { return !segments_made_by(pid).empty(); })) << t.screen().text();
    ending.end(t);
    const auto status = t.wait_exit();
    EXPECT_TRUE(status.signaled);
    EXPECT_EQ(status.signal, ending.signal);
    EXPECT_TRUE(same_mode(t.mode(), t.initial_mode()));
    const auto left = segments_made_by(pid);
    EXPECT_TRUE(left.empty());
    for (int id : left) shmctl(id, IPC_RMID, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, SegmentLeft,
    ::testing::Values(Ending{"Sigterm", [](PtyProcess& t) { kill(t.pid(), SIGTERM); }, SIGTERM},
                      Ending{"CtrlC", [](PtyProcess& t) { t.send("\x03"); }, SIGINT}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
