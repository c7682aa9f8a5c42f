#pragma once

#include <cstdint>

// Graphics driver and mode, filled by DetectGraph and handed on to InitGraph.
extern std::int16_t GD, GM;
// While the landscape is painted: the surface's last column and row.
// During a race: the purple and the red tractor's left edges.
extern std::int32_t X, Y;
// The race's steps of the purple and the red tractor in the current frame.
extern std::int32_t DX, DY;
// The last menu key.
extern char Z;

// The race's pause per frame, in milliseconds.
constexpr std::uint16_t CAS = 5;
