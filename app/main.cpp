#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/menu.h"
#include "app/options.h"
#include "console/crt.h"
#include "graph/graph.h"
#include "race/race.h"
#include "runtime/system.h"
#include "scene/icon.h"
#include "scene/landscape.h"

// The graphics driver and mode, picked by DetectGraph and handed on to InitGraph.
std::int16_t GD, GM;

namespace {

// --help and --version on standard output: a write that fails is the terminal failing.
int print(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
        traktory::fail_console("output", std::strerror(errno));
    return traktory::kExitDone;
}

}  // namespace

// The screen the landscape and the race were drawn for.
constexpr int kPictureWidth = 1366, kPictureHeight = 768;

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0), argv + argc);
    const auto [options, error] = parse_options(args, std::getenv("GDK_SCALE"));
    if (!error.empty())
        traktory::fail(traktory::kExitUsage, "traktory: " + error + "\n" + usage_line());
    if (options.help) return print(help_text());
    if (options.version) return print("traktory " TRAKTORY_VERSION "\n");

    traktory::init_console();
    traktory::choose_window(
        {.scale = options.scale,
         .scale_from_desktop = options.scale_from_desktop,
         .picture_width = kPictureWidth,
         .picture_height = kPictureHeight,
         .width = options.width.value_or(0),
         .height = options.height.value_or(0),
         .icon = traktory::draw_icon(),
         .in_sight = {.keep_clear = {track_area()}, .never_cover = {result_text_area()}},
         .system = options.window_system});
    Randomize();
    DetectGraph(GD, GM);
    InitGraph(GD, GM, "");
    OBLOHA();
    KOPCE();
    OKOLIE();
    run_menu_loop();
}
