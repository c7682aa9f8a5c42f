// No way out of the program leaves a System V shared memory segment behind, not even one
// taken while the X server attaches the segment.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_under_test.h"
#include "tests/support/x11_relay.h"

namespace {

using namespace testing_support;

constexpr int kWidth = 640, kHeight = 480;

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
