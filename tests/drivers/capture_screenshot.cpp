// Runs the program on a private X server, types the given keys at its menu, and saves its
// window as a PNG once the keys have been handled:
//   capture_screenshot OUTPUT.png [KEYS [SCREEN_WIDTHxHEIGHT [PROGRAM_ARGUMENTS...]]]

#include <cstdio>
#include <string>

#include "tests/support/program_under_test.h"
#include "tools/png.h"

using namespace testing_support;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [KEYS [WIDTHxHEIGHT [ARGUMENTS...]]]\n",
                     argv[0]);
        return 2;
    }
    const std::string keys = argc > 2 ? argv[2] : "";
    ProgramSetup setup;
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &setup.width, &setup.height) != 2) {
        std::fprintf(stderr, "not a screen size: %s\n", argv[3]);
        return 2;
    }
    for (int i = 4; i < argc; ++i) setup.args.push_back(argv[i]);
    Program program(setup);
    if (!program.started()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    for (char key : keys) program.press(std::string(1, key), 60000);
    const auto pixels = program.pixels();
    program.terminal().send("9");
    program.terminal().wait_exit();
    if (!tools::write_png(argv[1], pixels, program.window().width, program.window().height)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
