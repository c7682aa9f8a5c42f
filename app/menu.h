#pragma once

// The program's menu on the console: its lines, and the loop that runs the action of each
// key chosen until the user ends the program.

// Writes the six lines of the menu.
void MENU();

// The menu loop: clear the console, write the menu with MENU, read a key, run its action,
// and again. Key 9 ends the program.
[[noreturn]] void run_menu_loop();
