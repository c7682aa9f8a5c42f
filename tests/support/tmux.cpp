/*
 * Runs a program in a detached tmux session and reads its screen, each step being one tmux command
 * run to its end through the shell. The server's socket is named after this process's id, so
 * kill-server ends no other server, but two objects alive in one process would share it.
 */
#include "tests/support/tmux.h"

#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace testing_support {
namespace {

std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

}  // namespace

std::string quoted(const std::string& s) {
    std::string q = "'";
    // A quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

Tmux::Tmux(const std::string& command) : socket_("traktory-test-" + std::to_string(getpid())) {
    run(tmux() + " new-session -d -s test -x 80 -y 24 " + quoted(command));
}

Tmux::~Tmux() {
    run(tmux() + " kill-server 2>/dev/null");
}

void Tmux::type(const std::string& text) {
    // With -l the text "Enter" is typed letter by letter, not pressed as a key.
    run(tmux() + " send-keys -t test -l " + quoted(text));
}

void Tmux::press(const std::string& key) {
    run(tmux() + " send-keys -t test " + key);
}

std::vector<std::string> Tmux::rows() {
    std::vector<std::string> lines;
    std::istringstream text(run(tmux() + " capture-pane -p -t test"));
    for (std::string line; std::getline(text, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    // Callers can index all 24 rows even when tmux gave none.
    lines.resize(24);
    return lines;
}

std::string Tmux::tmux() const {
    return "tmux -L " + socket_;
}

}  // namespace testing_support
