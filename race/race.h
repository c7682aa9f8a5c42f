#pragma once

// The program's race of the two tractors: the race itself, its pause per frame, and what it
// left, for the menu to tell and the tests to hold against the picture.

#include <cstdint>

#include "graph/surface.h"

// The race's pause per frame, in milliseconds.
constexpr std::uint16_t CAS = 5;

// The race of the two tractors from the start line to the finish, with its result.
void PRETEKY();

// What the last race left: the purple and the red tractor's final left edges, and their
// steps in the last frame.
struct RaceResult {
    std::int32_t X, Y, DX, DY;
};
RaceResult race_result();
// What the last race wrote under the track: "fialovy traktor vyhral" (the purple tractor
// won), "cerveny traktor vyhral" (the red one) or "remiza" (a draw).
const char* race_result_text();

// Where the result is written on the track: the longest of its texts.
traktory::Rect result_text_area();
