#pragma once

// Asking an X server, over a connection of this side's own, whether it is there and what it
// says to a new client, without waiting for ever: Xlib's connection waits for the server's
// first answer however long it takes, and a server that accepts connections but never
// answers (a dead ssh forward, a wedged server) would hold the program before its menu.

#include <string>

namespace traktory {

// The parts of a display name such as ":0", "unix:1.0" or "host:10.1".
struct DisplayName {
    std::string text;  // as DISPLAY gives it
    std::string host;  // empty for this machine
    int number = 0;
    int screen = 0;
};

struct ServerProbe {
    enum class Answer {
        cannot_connect,  // why: the system's reason
        silent,          // connected, but no answer within kServerPatience
        hung_up,         // closed the connection before answering, as a resetting server does
        not_x11,         // answered with something that is not the X protocol
        refused,         // why: the server's own words
        accepted,        // screens: how many the server has
    };
    Answer answer = Answer::cannot_connect;
    std::string why;
    int screens = 0;
    int connection = -1;  // open while the caller holds it; close_probe() ends it
};

// Connects as Xlib does and offers the server a client without authorization; a server that
// wants one refuses it, which is still an answer.
ServerProbe probe_server(const DisplayName& name);

// Closes the probe's connection, if it is open.
void close_probe(ServerProbe& probe);

}  // namespace traktory
