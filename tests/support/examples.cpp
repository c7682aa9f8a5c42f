#include "examples.h"

#include "graph.h"

void draw_examples() {
    SetFillStyle(1, 1);
    Bar(0, 0, GetMaxX(), 360);
    SetColor(14);
    SetFillStyle(1, 14);
    FillEllipse(45, 220, 45, 45);
    SetFillStyle(1, 6);
    Bar(GetMaxX() - 30, 490, 0, 340);
    SetFillStyle(1, 15);
    Bar(GetMaxX() - 30, 340, GetMaxX(), 490);
    SetColor(4);
    SetTextStyle(2, 1, 2);
    OutTextXY(GetMaxX() - 10, 383, "Ciel");
    SetColor(0);
    SetTextStyle(2, 0, 2);
    OutTextXY(600, 450, "fialovy traktor vyhral");
    SetColor(2);
    SetFillStyle(1, 40);
    FillEllipse(GetMaxX(), GetMaxY(), 120, 60);
    for (int c = 0; c < 256; ++c) {
        SetFillStyle(1, static_cast<std::uint16_t>(c));
        Bar(c * 4, 600, c * 4 + 3, 620);
    }
}

void draw_more_examples() {
    SetFillStyle(1, 5);
    Bar(10, 10, 100, 100);
    SetColor(0);
    OutTextXY(20, 20, "after");
    ClearDevice();
}
