#pragma once

// A fixed sequence of drawing calls that exercises every operation: the test draws it in a
// window and offscreen and compares the two.
void draw_examples();
// More calls, drawn after the window was closed.
void draw_more_examples();
