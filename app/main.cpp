#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/menu.h"
#include "app/options.h"
#include "console/crt.h"
#include "graph/graph.h"
#include "runtime/system.h"
#include "scene/landscape.h"

// The graphics driver and mode, picked by DetectGraph and handed on to InitGraph.
std::int16_t GD, GM;

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0), argv + argc);
    const auto [options, error] = parse_options(args, std::getenv("GDK_SCALE"));
    if (!error.empty()) {
        std::fprintf(stderr, "traktory: %s\n%s\n", error.c_str(), usage_line().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(help_text().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("traktory " TRAKTORY_VERSION);
        return 0;
    }

    traktory::init_console();
    traktory::choose_window({options.scale, options.width.value_or(0), options.height.value_or(0)});
    Randomize();
    DetectGraph(GD, GM);
    InitGraph(GD, GM, "");
    OBLOHA();
    KOPCE();
    OKOLIE();
    run_menu_loop();
}
