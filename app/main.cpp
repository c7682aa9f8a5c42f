#include "crt.h"
#include "globals.h"
#include "graph.h"
#include "landscape.h"
#include "menu.h"
#include "system.h"

int main() {
    traktory::init_console();
    Randomize();
    DetectGraph(GD, GM);
    InitGraph(GD, GM, "");
    OBLOHA();
    KOPCE();
    OKOLIE();
    run_menu();
}
