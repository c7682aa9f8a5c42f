// Opens the graphics window, draws the examples and waits for orders on standard input:
// "more" draws again, end of input quits.

#include <cstdio>
#include <cstring>

#include "platform/graph.h"
#include "tests/support/examples.h"

int main() {
    std::int16_t driver, mode;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
    draw_examples();
    std::printf("drawn\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::strncmp(line, "more", 4) == 0) {
            draw_more_examples();
            std::printf("drawn more\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
