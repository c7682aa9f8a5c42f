#pragma once

// The program's countryside, painted once at start-up: sky and sun, hills and the race
// track, and where its parts stand for those that keep clear of them.

#include <cstdint>

#include "graph/surface.h"

// The sun before any race: its centre and its radius.
constexpr std::int32_t kSunX = 45, kSunY = 220, kSunRadius = 45;

// The countryside painted once at start-up, in this order.
void OBLOHA();  // sky, sun and grass
void KOPCE();   // hills
void OKOLIE();  // race track, finish strip and its label

// The surface's last column and row, as OBLOHA and OKOLIE last read them.
struct LandscapeExtent {
    std::int32_t X, Y;
};
LandscapeExtent landscape_extent();

// The race track's rows, across the whole surface: the tractors' lanes and the finish strip.
traktory::Rect track_area();
