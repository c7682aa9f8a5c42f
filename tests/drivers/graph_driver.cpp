// Opens the graphics window, draws the examples and waits for orders on standard input,
// one a line; end of input quits. Each drawing is reported with Writeln, which the window
// shows before the line appears, except after "quiet":
//   more    the further examples
//   storm   ten thousand small bars
//   race    the landscape and a race with a fixed seed
//   quiet   one bar, reported past the console library, as a program that waits elsewhere

#include <cstdio>
#include <cstring>
#include <string>

#include "console/crt.h"
#include "graph/graph.h"
#include "tests/support/examples.h"

int main() {
    std::int16_t driver, mode;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
    draw_examples();
    Writeln("drawn");
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
        const std::string order(buffer, std::strcspn(buffer, "\r\n"));
        if (order == "more") draw_more_examples();
        if (order == "storm") draw_storm();
        if (order == "race") draw_race();
        if (order == "quiet") {
            draw_quiet_bar();
            std::printf("drawn quiet\n");
            if (std::fflush(stdout) != 0) return 1;
            continue;
        }
        Writeln("drawn " + order);
    }
    return 0;
}
