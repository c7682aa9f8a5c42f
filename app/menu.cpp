/*
 * Runs the console menu: each turn writes the choices, waits for a key and runs the drawing or
 * race behind it. Around the actions that change the picture, the loop asks a PictureDescription
 * for new words and hands them to describe_picture. The words thus follow the picture only as long
 * as each such action has its tell.
 */
#include "app/menu.h"

#include "app/picture_words.h"
#include "console/crt.h"
#include "graph/graph.h"
#include "race/race.h"
#include "runtime/system.h"
#include "scene/tractor.h"

namespace {

// The last menu key.
char Z;

// Kept across turns, because a label also covers what earlier keys drew.
PictureDescription description;

void tell(const PictureWords& words) {
    traktory::describe_picture(words.label, words.news);
}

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
    // The menu starts from the landscape that main drew.
    tell(description.landscape());
    for (;;) {
        ClrScr();
        MENU();
        Z = ReadKey();
        switch (Z) {
            case '1':
                PRVYTRAKTOR();
                tell(description.tractor_at_start(true));
                break;
            case '2':
                DRUHYTRAKTOR();
                tell(description.tractor_at_start(false));
                break;
            case '3':
                // Told before PRETEKY, so that the label says the race is on while it runs; the
                // result can be read only afterwards.
                tell(description.race_started());
                PRETEKY();
                tell(description.race_over(race_result_text()));
                break;
            case '4':
                ClearDevice();
                tell(description.cleared());
                break;
            case '9':
                Halt(traktory::kExitDone);
            default:
                Writeln("Nespravna volba");
                // Holds the message until a line is entered, since the next turn clears the
                // console.
                Readln();
        }
    }
}
