// The Windows build under wine: its window on a private X server, its console in tmux
// (wine's console speaks to a terminal with more escape sequences than a test should parse).

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "graph.h"
#include "program_under_test.h"
#include "tractor.h"

namespace {

using namespace testing_support;

std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A terminal of 80 x 24 in a tmux server of its own.
class Tmux {
  public:
    Tmux(const std::string& command) : socket_("traktory-test-" + std::to_string(getpid())) {
        run(tmux() + " new-session -d -s test -x 80 -y 24 " + quoted(command));
    }
    ~Tmux() { run(tmux() + " kill-server 2>/dev/null"); }

    void type(const std::string& text) { run(tmux() + " send-keys -t test -l " + quoted(text)); }
    void press(const std::string& key) { run(tmux() + " send-keys -t test " + key); }
    std::vector<std::string> rows() {
        std::vector<std::string> lines;
        std::istringstream text(run(tmux() + " capture-pane -p -t test"));
        for (std::string line; std::getline(text, line);) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
        }
        lines.resize(24);
        return lines;
    }
    template <typename Predicate>
    bool wait_for(Predicate done, int timeout_ms) {
        for (int waited = 0; !done(rows()); waited += 50) {
            if (waited > timeout_ms) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

  private:
    std::string tmux() const { return "tmux -L " + socket_; }
    std::string socket_;
};

bool menu_shown(const std::vector<std::string>& rows) {
    for (int r = 0; r < 6; ++r)
        if (rows[r] != kMenu[r]) return false;
    return rows[6].empty();
}

TEST(Wine, TheWindowsBuildShowsTheSamePicturesAndMenu) {
    REQUIRE_XVFB();
    const char* exe = std::getenv("TRAKTORY_WINDOWS_EXE");
    if (!exe || !*exe || !installed("wine") || !installed("tmux")) {
        if (xvfb_required() && exe && *exe) FAIL() << "wine and tmux are required";
        GTEST_SKIP() << "set TRAKTORY_WINDOWS_EXE (make windows-test) and install wine and tmux";
    }
    Xvfb server(1366, 768);
    ASSERT_TRUE(server.running());
    const std::string status_file = testing::TempDir() + "traktory-wine-exit";
    std::remove(status_file.c_str());
    Tmux terminal("DISPLAY=" + server.display() + " WINEDEBUG=-all wine " + quoted(exe) +
                  "; echo $? > " + quoted(status_file));
    // A first start of wine sets up its prefix, which takes a while.
    ASSERT_TRUE(terminal.wait_for(menu_shown, 120000)) << terminal.rows()[0];

    X11Client client(server.display());
    const auto window = client.find_window("Graph window application", 20000);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->wm_name, "Graph window application");
    EXPECT_EQ(window->width, 1366);
    auto shows = [&](void (*draw)()) {
        const auto expected = offscreen(window->width, window->height, draw);
        for (int i = 0; i < 200; ++i) {
            int rows = 0;
            const auto seen =
                client.visible_pixels(window->id, window->width, window->height, rows);
            if (rows > 0 && std::equal(seen.begin(), seen.end(), expected.begin())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    EXPECT_TRUE(shows(scene));

    terminal.type("4");
    EXPECT_TRUE(shows([] { ClearDevice(); }));
    terminal.type("12");
    EXPECT_TRUE(shows([] {
        ClearDevice();
        PRVYTRAKTOR();
        DRUHYTRAKTOR();
    }));
    terminal.type("3");
    std::string result;
    for (int i = 0; i < 600 && result.empty(); ++i) {
        int rows = 0;
        result = text_in_window(
            client.visible_pixels(window->id, window->width, window->height, rows), window->width);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(result.empty());
    ASSERT_TRUE(terminal.wait_for(menu_shown, 20000));

    terminal.type("5");
    ASSERT_TRUE(terminal.wait_for([](const auto& r) { return r[6] == "Nespravna volba"; }, 10000));
    terminal.press("Enter");
    ASSERT_TRUE(terminal.wait_for(menu_shown, 10000));
    terminal.press("Up");
    ASSERT_TRUE(terminal.wait_for(
        [](const auto& r) { return r[6] == "Nespravna volba" && r[7] == "H"; }, 10000));
    terminal.press("Enter");
    ASSERT_TRUE(terminal.wait_for(menu_shown, 10000));

    terminal.type("9");
    std::string status;
    for (int i = 0; i < 200 && status.empty(); ++i) {
        std::ifstream(status_file) >> status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status, "0");
}

}  // namespace
