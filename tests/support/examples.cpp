/*
 * Draws fixed pictures through the graphics calls, with no outside input, so that a window and an
 * offscreen surface given the same calls can be compared. Graphics have to be initialised first.
 * Colours, fill and text styles persist between calls, so the order of the lines is part of each
 * picture.
 */
#include "tests/support/examples.h"

#include "graph/graph.h"
#include "race/race.h"
#include "runtime/system.h"
#include "tests/support/offscreen_render.h"

void draw_examples() {
    SetFillStyle(kSolidFill, kBlue);
    Bar(0, 0, GetMaxX(), 360);
    SetColor(kYellow);
    SetFillStyle(kSolidFill, kYellow);
    FillEllipse(45, 220, 45, 45);
    SetFillStyle(kSolidFill, kBrown);
    // The corners are given right to left and bottom to top, to cover swapped coordinates.
    Bar(GetMaxX() - 30, 490, 0, 340);
    SetFillStyle(kSolidFill, kWhite);
    Bar(GetMaxX() - 30, 340, GetMaxX(), 490);
    SetColor(kRed);
    SetTextStyle(kSmallFont, kVertical, 2);
    OutTextXY(GetMaxX() - 10, 383, "Ciel");
    SetColor(kBlack);
    SetTextStyle(kSmallFont, kHorizontal, 2);
    OutTextXY(600, 450, "fialovy traktor vyhral");
    SetColor(kGreen);
    SetFillStyle(kSolidFill, 40);
    // Centred on the bottom right corner, so most of it is clipped.
    FillEllipse(GetMaxX(), GetMaxY(), 120, 60);
    // One colour from the top to the bottom: on a tall screen, more rows than one request
    // of them holds.
    SetColor(3);  // cyan
    SetFillStyle(kSolidFill, 3);
    FillEllipse(GetMaxX() / 2, GetMaxY() / 2, 70, GetMaxY() / 2 + 20);
    // Bars of 4 columns each: colour 255 fills 1020 to 1023.
    for (int c = 0; c < 256; ++c) {
        SetFillStyle(kSolidFill, static_cast<std::uint16_t>(c));
        Bar(c * 4, 600, c * 4 + 3, 620);
    }
}

void draw_more_examples() {
    SetFillStyle(kSolidFill, kMagenta);
    Bar(10, 10, 100, 100);
    SetColor(kBlack);
    OutTextXY(20, 20, "after");
    ClearDevice();
}

void draw_storm() {
    std::uint32_t state = 12345;
    // The unsigned product wraps at 32 bits; the weak low 8 bits are dropped.
    auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 8) & 0xFFFF; };
    for (int i = 0; i < 10000; ++i) {
        const int x = static_cast<int>(next() % 1100), y = static_cast<int>(next() % 700);
        SetFillStyle(kSolidFill, static_cast<std::uint16_t>(next() % 256));
        Bar(x, y, x + static_cast<int>(next() % 40), y + static_cast<int>(next() % 40));
    }
}

void draw_race() {
    testing_support::scene();
    RandSeed = 2026;
    PRETEKY();
}

void draw_quiet_bar() {
    SetFillStyle(kSolidFill, kMagenta);
    Bar(200, 100, 399, 199);
}
