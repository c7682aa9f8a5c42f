#include "race.h"

#include "crt.h"
#include "globals.h"
#include "graph.h"
#include "system.h"
#include "tractor.h"

namespace {

constexpr std::int32_t kStart = 50;
constexpr std::int32_t kFinish = 1266;

// Paints the sun over with sky, then a little higher.
void raise_sun(std::int32_t& A, std::int32_t& B) {
    SetColor(1);
    SetFillStyle(1, 1);
    FillEllipse(A, B, 45, 45);
    A = A + 1;
    B = B - 2;
    SetColor(14);
    SetFillStyle(1, 14);
    FillEllipse(A, B, 45, 45);
}

const char* result_text() {
    if (X >= kFinish && Y >= kFinish) return "remiza";
    return X >= kFinish ? "fialovy traktor vyhral" : "cerveny traktor vyhral";
}

}  // namespace

void PRETEKY() {
    std::int32_t A = 45;
    std::int32_t B = 220;
    X = kStart;
    Y = kStart;
    SetTextStyle(2, 0, 2);
    raise_sun(A, B);
    while (X < kFinish && Y < kFinish) {
        draw_tractor(X, kPurpleLane, kPurple);
        draw_tractor(Y, kRedLane, kRed);
        Delay(CAS);
        erase_tractor(X, kPurpleLane);
        erase_tractor(Y, kRedLane);
        DX = Random(6);
        DY = Random(6);
        X = X + DX;
        Y = Y + DY;
    }
    raise_sun(A, B);
    draw_tractor(X, kPurpleLane, kPurple);
    draw_tractor(Y, kRedLane, kRed);
    SetColor(0);
    OutTextXY(600, 450, result_text());
}
