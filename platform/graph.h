#pragma once

// The graphics library: a 256-colour palette surface shown in a window of its own, drawn
// on in immediate mode. Each drawing call is visible in the window when it returns.

#include <cstdint>
#include <string_view>

#include "surface.h"

constexpr std::int16_t grOk = 0;
constexpr std::int16_t grError = -11;

void DetectGraph(std::int16_t& driver, std::int16_t& mode);
void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view path);
// The last error code, reset to grOk by reading it.
std::int16_t GraphResult();

std::int16_t GetMaxX();
std::int16_t GetMaxY();

void ClearDevice();
void SetColor(std::uint16_t colour);
void SetFillStyle(std::uint16_t pattern, std::uint16_t colour);
void Bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void FillEllipse(std::int16_t x, std::int16_t y, std::uint16_t rx, std::uint16_t ry);
void SetTextStyle(std::uint16_t font, std::uint16_t direction, std::uint16_t size);
void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text);

namespace traktory {

// Graphics mode on a surface of the given size with no window, as InitGraph leaves it.
void init_offscreen_graph(int width, int height);
// The backing image; only for reading between drawing calls.
const Surface& graph_surface();

}  // namespace traktory
