/*
 * Paints the countryside at fixed rows; only right edges and the grass's bottom follow the
 * surface's size. Later shapes cover earlier ones, so sky, hills and track must come in that
 * order.
 */
#include "scene/landscape.h"

#include "graph/graph.h"

namespace {

// Both are 0 until OBLOHA or OKOLIE runs.
std::int32_t X, Y;

}  // namespace

void OBLOHA() {
    X = GetMaxX();
    Y = GetMaxY();
    SetFillStyle(kSolidFill, kBlue);
    Bar(0, 0, X, 360);
    SetColor(kYellow);
    SetFillStyle(kSolidFill, kYellow);
    FillEllipse(kSunX, kSunY, kSunRadius, kSunRadius);
    SetFillStyle(kSolidFill, kGreen);
    Bar(0, 490, X, Y);
}

// Ellipses centred on row 360 reach down to row 510 at most: OKOLIE's track hides them to row 490,
// and the grass below is the same green.
void KOPCE() {
    for (std::int32_t I = 1; I <= 50; ++I) {
        SetColor(kGreen);
        SetFillStyle(kSolidFill, kGreen);
        FillEllipse(50 * I, 360, 50, 60);
        SetColor(kGreen);
        SetFillStyle(kSolidFill, kGreen);
        FillEllipse(130 * I, 360, 45, 150);
        SetColor(kGreen);
        SetFillStyle(kSolidFill, kGreen);
        FillEllipse(170 * I, 360, 45, 70);
        SetColor(kGreen);
        SetFillStyle(kSolidFill, kGreen);
        FillEllipse(250 * I, 360, 35, 150);
    }
}

void OKOLIE() {
    X = GetMaxX();
    Y = GetMaxY();
    SetFillStyle(kSolidFill, kBrown);
    Bar(0, 340, X - 30, 490);
    SetFillStyle(kSolidFill, kWhite);
    Bar(X - 30, 340, X, 490);
    SetColor(kRed);
    SetTextStyle(kSmallFont, kVertical, 2);
    OutTextXY(X - 10, 383, "Ciel");
}

traktory::Rect track_area() {
    // Half of int's range, so small sums on it don't overflow.
    constexpr int kPastAnyEdge = 1 << 30;
    return {0, 340, kPastAnyEdge, 490};
}

LandscapeExtent landscape_extent() {
    return {X, Y};
}
