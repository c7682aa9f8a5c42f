#include "landscape.h"

#include "globals.h"
#include "graph.h"

void OBLOHA() {
    X = GetMaxX();
    Y = GetMaxY();
    SetFillStyle(1, 1);
    Bar(0, 0, X, 360);
    SetColor(14);
    SetFillStyle(1, 14);
    FillEllipse(45, 220, 45, 45);
    SetFillStyle(1, 2);
    Bar(0, 490, X, Y);
}

void KOPCE() {
    for (std::int32_t I = 1; I <= 50; ++I) {
        SetColor(2);
        SetFillStyle(1, 2);
        FillEllipse(50 * I, 360, 50, 60);
        SetColor(2);
        SetFillStyle(1, 2);
        FillEllipse(130 * I, 360, 45, 150);
        SetColor(2);
        SetFillStyle(1, 2);
        FillEllipse(170 * I, 360, 45, 70);
        SetColor(2);
        SetFillStyle(1, 2);
        FillEllipse(250 * I, 360, 35, 150);
    }
}

void OKOLIE() {
    X = GetMaxX();
    Y = GetMaxY();
    SetFillStyle(1, 6);
    Bar(0, 340, X - 30, 490);
    SetFillStyle(1, 15);
    Bar(X - 30, 340, X, 490);
    SetColor(4);
    SetTextStyle(2, 1, 2);
    OutTextXY(X - 10, 383, "Ciel");
}
