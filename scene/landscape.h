#pragma once

// The countryside painted once at start-up, in this order.
void OBLOHA();  // sky, sun and grass
void KOPCE();   // hills
void OKOLIE();  // race track, finish strip and its label
