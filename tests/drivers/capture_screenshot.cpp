// Runs the program on a private X server, types the given keys at its menu, and saves its
// window as a PNG once the keys have been handled:
//   capture_screenshot OUTPUT.png [KEYS [SCREEN_WIDTHxHEIGHT [PROGRAM_ARGUMENTS...]]]

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/support/program_under_test.h"
#include "tools/png.h"

using namespace testing_support;

namespace {

// The line on standard error; the exit code.
int failed(int code, const std::string& why) {
    (void)std::fprintf(stderr, "%s\n", why.c_str());
    return code;
}

// WIDTHxHEIGHT as the screen's size; whether the text is one.
bool read_screen_size(std::string_view text, ProgramSetup& setup) {
    const char* end = text.data() + text.size();
    const auto width = std::from_chars(text.data(), end, setup.width);
    if (width.ec != std::errc{} || width.ptr == end || *width.ptr != 'x') return false;
    const auto height = std::from_chars(width.ptr + 1, end, setup.height);
    return height.ec == std::errc{} && height.ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return failed(2, std::string("usage: ") + argv[0] +
                             " OUTPUT.png [KEYS [WIDTHxHEIGHT [ARGUMENTS...]]]");
    const std::string keys = argc > 2 ? argv[2] : "";
    ProgramSetup setup;
    if (argc > 3 && !read_screen_size(argv[3], setup))
        return failed(2, std::string("not a screen size: ") + argv[3]);
    for (int i = 4; i < argc; ++i) setup.args.push_back(argv[i]);
    Program program(setup);
    if (!program.started()) return failed(1, "the program did not start");
    for (char key : keys) program.press(std::string(1, key));
    const auto pixels = program.pixels();
    program.terminal().send("9");
    program.terminal().wait_exit();
    if (!tools::write_png(argv[1], pixels, program.window().width, program.window().height))
        return failed(1, std::string("cannot write ") + argv[1]);
    return 0;
}
