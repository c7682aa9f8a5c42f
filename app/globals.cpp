/*
 * Defines the shared variables that globals.h declares, starting at zero.
 */
#include "globals.h"

std::int16_t GD, GM;
std::int32_t X, Y;
std::int32_t DX, DY;
char Z;
