#pragma once

// The program's two tractors: where they start, their lanes, and the figure drawn and erased
// there as they race.

#include <cstdint>

// Where both tractors start: their left edge.
constexpr std::int32_t kStartLine = 50;
// Lane tops: the purple tractor's lane, and the red one 75 pixels below it.
constexpr std::int32_t kPurpleLane = 345;
constexpr std::int32_t kRedLane = 420;

// The tractor figure with its left edge at x0 in the lane whose top row is lane_top.
void draw_tractor(std::int32_t x0, std::int32_t lane_top, std::uint16_t body);
// The same six shapes in the track's brown.
void erase_tractor(std::int32_t x0, std::int32_t lane_top);

void PRVYTRAKTOR();   // the purple tractor at the start line
void DRUHYTRAKTOR();  // the red tractor at the start line
