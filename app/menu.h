#pragma once

// Writes the six lines of the menu.
void MENU();

// The menu loop: clear the console, write the menu, read a key, run its action. Key 9 ends
// the program.
[[noreturn]] void run_menu();
