// Runs the program on a private X server, types the given keys at its menu, and saves its
// window as a PNG once the keys have been handled:
//   capture_screenshot OUTPUT.png [KEYS]

#include <cstdio>
#include <string>

#include "pty_process.h"
#include "x11_client.h"
#include "xvfb.h"

using namespace testing_support;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [KEYS]\n", argv[0]);
        return 2;
    }
    const std::string keys = argc > 2 ? argv[2] : "";
    Xvfb server(1366, 768);
    if (!server.running()) {
        std::fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    PtyProcess program({TRAKTORY_BINARY}, {"DISPLAY=" + server.display()});
    X11Client client(server.display());
    const auto window = client.find_window("Graph window application");
    if (!program.wait_for_text("9) koniec") || !window) {
        std::fprintf(stderr, "the program did not start:\n%s", program.screen().text().c_str());
        return 1;
    }
    // Each key is done when the menu comes back below the last one's marker line.
    for (char key : keys) {
        const std::size_t before = program.output().size();
        program.send(std::string(1, key));
        program.wait_for(
            [&] { return program.output().find("9) koniec", before) != std::string::npos; }, 60000);
    }
    const auto pixels = client.pixels(window->id, window->width, window->height);
    program.send("9");
    program.wait_exit();
    if (!write_png(argv[1], pixels, window->width, window->height)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
