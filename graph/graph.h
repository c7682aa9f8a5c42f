#pragma once

// The graphics library: a 256-colour palette surface shown in a window of its own, drawn
// on in immediate mode. Each drawing call is visible in the window when it returns.

#include <cstdint>
#include <string_view>
#include <vector>

#include "graph/surface.h"

// ---- Names for the values the program draws with ----

// Palette entries, as the standard palette's colour table names them.
constexpr std::uint16_t kBlack = 0, kBlue = 1, kGreen = 2, kRed = 4, kMagenta = 5, kBrown = 6,
                        kLightGrey = 7, kYellow = 14, kWhite = 15;
// Fill patterns of SetFillStyle: the background colour, and the fill colour everywhere.
constexpr std::uint16_t kEmptyFill = 0, kSolidFill = 1;
// The stroked font of SetTextStyle whose file is LITT.CHR.
constexpr std::uint16_t kSmallFont = 2;
// Text directions of SetTextStyle: left to right, and upwards with the glyphs turned.
constexpr std::uint16_t kHorizontal = 0, kVertical = 1;

// Error codes of GraphResult.
constexpr std::int16_t grOk = 0;
constexpr std::int16_t grError = -11;

// ---- The window ----

namespace traktory {
// What the drawing shows that a window standing over it (the terminal the program was started
// from) should leave in sight: areas best left uncovered, and areas never to be covered.
struct Content {
    std::vector<Rect> keep_clear, never_cover;
};

// The window system the window goes to, where the system has more than one (Linux: X11 and
// Wayland): the one the desktop and the terminal suggest, or the one the user named.
enum class WindowSystem : std::uint8_t { any, x11, wayland };

// How InitGraph is to open the window, chosen on the command line: each surface pixel shown
// as a scale x scale block of screen pixels, and a normal window whose client area is
// width x height instead of the largest window the screen allows (0 x 0); and the drawing
// the window's icon is made from (none when empty). A scale that is the desktop's, not the
// user's, is lowered as far as needed for the surface to hold the picture the program draws
// (picture_width x picture_height), where the window allows; on Wayland the desktop's scale
// is the output's. system: where the window goes. in_sight: what the terminal is
// moved off, in the surface's pixels; a right edge past the surface's runs to its edge.
struct WindowChoice {
    int scale = 1;
    bool scale_from_desktop = false;
    int picture_width = 0, picture_height = 0;
    int width = 0, height = 0;
    Surface icon;
    Content in_sight;
    WindowSystem system = WindowSystem::any;
};
void choose_window(const WindowChoice& chosen);
// The picture in words, for those who cannot see it: label, what it shows as a whole, and
// news, what has just changed in it. A web page names its canvas with the label and announces
// the news; a desktop window has no place for either.
void describe_picture(std::string_view label, std::string_view news);
}  // namespace traktory

// Picks the window with the largest drawing surface and returns numbers that identify it.
void DetectGraph(std::int16_t& driver, std::int16_t& mode);
// Opens the window that DetectGraph picked, painted black, and resets the drawing state;
// returns once the window has shown itself. path: where font files would be looked for.
void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view path);
// The last error code, reset to grOk by reading it.
std::int16_t GraphResult();

// The surface's last column and last row.
std::int16_t GetMaxX();
std::int16_t GetMaxY();

// ---- Drawing state ----

// The colour of ellipse borders and of text.
void SetColor(std::uint16_t colour);
// The fill of Bar and of the inside of ellipses; a pattern above 12 or a colour above 255
// is refused with grError and changes nothing.
void SetFillStyle(std::uint16_t pattern, std::uint16_t colour);
// Font, direction (kHorizontal or kVertical, anything else horizontal) and size (1 .. 10)
// of OutTextXY; without a font file every font is the built-in one.
void SetTextStyle(std::uint16_t font, std::uint16_t direction, std::uint16_t size);

// ---- Drawing ----

// Paints the whole surface in the background colour, black.
void ClearDevice();
// Fills the rectangle between two corners, both included and in either order, in the fill.
void Bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
// An ellipse over columns x-rx .. x+rx and rows y-ry .. y+ry: its border in the drawing
// colour, its inside in the fill.
void FillEllipse(std::int16_t x, std::int16_t y, std::uint16_t rx, std::uint16_t ry);
// Text in the text style and the drawing colour, anchored at (x, y); nothing when the
// anchor lies outside the surface.
void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text);
