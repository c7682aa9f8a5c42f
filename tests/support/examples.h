#pragma once

// A fixed sequence of drawing calls that exercises every operation: the test draws it in a
// window and offscreen and compares the two.
void draw_examples();
// More calls, drawn after the window was closed.
void draw_more_examples();
// Ten thousand small bars of every colour, scattered by a fixed generator.
void draw_storm();
// The landscape and a race run with a fixed seed.
void draw_race();
// One bar, the only call of a driver that then waits outside the console library.
void draw_quiet_bar();
