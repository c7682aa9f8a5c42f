#include "app/menu.h"

#include "console/crt.h"
#include "graph/graph.h"
#include "race/race.h"
#include "runtime/system.h"
#include "scene/tractor.h"

namespace {

// The last menu key.
char Z;

}  // namespace

void MENU() {
    Writeln("menu");
    Writeln("1) prvy traktor");
    Writeln("2) druhy traktor");
    Writeln("3) preteky");
    Writeln("4) vycistenie obrazovky");
    Writeln("9) koniec");
}

void run_menu_loop() {
    for (;;) {
        ClrScr();
        MENU();
        Z = ReadKey();
        switch (Z) {
            case '1':
                PRVYTRAKTOR();
                break;
            case '2':
                DRUHYTRAKTOR();
                break;
            case '3':
                PRETEKY();
                break;
            case '4':
                ClearDevice();
                break;
            case '9':
                Halt(0);
            default:
                Writeln("Nespravna volba");
                Readln();
        }
    }
}
