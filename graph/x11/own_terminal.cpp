#include "graph/x11/own_terminal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "graph/x11/window_manager.h"

namespace traktory {
namespace {

// The parent of the process, from its /proc entry (the field after the name in parentheses
// and its state); 0 where it cannot be read.
pid_t parent_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto name_end = stat.rfind(')');
    if (name_end == std::string::npos) return 0;
    std::istringstream fields(stat.substr(name_end + 1));
    std::string state;
    long parent = 0;
    fields >> state >> parent;
    return static_cast<pid_t>(parent);
}

bool is_ancestor(pid_t pid) {
    // Each step goes to an older process; the chain ends at the first process, or where an
    // entry cannot be read (another namespace's parent shows as 0).
    for (pid_t p = getppid(); p > 1; p = parent_of(p))
        if (p == pid) return true;
    return false;
}

bool on_this_host(Display* display, ::Window client) {
    XTextProperty machine{};
    if (!XGetWMClientMachine(display, client, &machine) || !machine.value) return false;
    utsname self{};
    const bool same =
        uname(&self) == 0 && machine.format == 8 &&
        std::string(reinterpret_cast<const char*>(machine.value), machine.nitems) == self.nodename;
    XFree(machine.value);
    return same;
}

}  // namespace

bool belongs_to_an_ancestor(Display* display, ::Window client) {
    const auto pid = property_items(display, client, atom(display, "_NET_WM_PID"), XA_CARDINAL, 1);
    return pid.size() == 1 && pid[0] > 1 && on_this_host(display, client) &&
           is_ancestor(static_cast<pid_t>(pid[0]));
}

}  // namespace traktory
