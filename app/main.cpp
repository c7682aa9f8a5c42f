#include <cstdint>

#include "app/menu.h"
#include "platform/crt.h"
#include "platform/graph.h"
#include "platform/system.h"
#include "scene/landscape.h"

// The graphics driver and mode, picked by DetectGraph and handed on to InitGraph.
std::int16_t GD, GM;

int main() {
    traktory::init_console();
    Randomize();
    DetectGraph(GD, GM);
    InitGraph(GD, GM, "");
    OBLOHA();
    KOPCE();
    OKOLIE();
    run_menu_loop();
}
