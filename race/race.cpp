#include "race/race.h"

#include <algorithm>
#include <cstring>

#include "console/crt.h"
#include "graph/graph.h"
#include "runtime/system.h"
#include "scene/landscape.h"
#include "scene/tractor.h"

namespace {

constexpr std::int32_t kFinish = 1266;
// The result's top left corner and the size of its glyphs, each 8 x 8 pixels of that size.
constexpr std::int16_t kResultX = 600, kResultY = 450;
constexpr std::uint16_t kResultSize = 2;
constexpr const char* kResults[] = {"fialovy traktor vyhral", "cerveny traktor vyhral", "remiza"};

// The tractors' left edges and their steps in the current frame.
std::int32_t X, Y;
std::int32_t DX, DY;

// Paints the sun at (A, B) over with sky, then a little higher.
void raise_sun(std::int32_t& A, std::int32_t& B) {
    SetColor(kBlue);
    SetFillStyle(kSolidFill, kBlue);
    FillEllipse(A, B, kSunRadius, kSunRadius);
    A = A + 1;
    B = B - 2;
    SetColor(kYellow);
    SetFillStyle(kSolidFill, kYellow);
    FillEllipse(A, B, kSunRadius, kSunRadius);
}

}  // namespace

const char* race_result_text() {
    if (X >= kFinish && Y >= kFinish) return kResults[2];
    return X >= kFinish ? kResults[0] : kResults[1];
}

void PRETEKY() {
    // The sun's centre.
    std::int32_t A = kSunX;
    std::int32_t B = kSunY;
    X = kStartLine;
    Y = kStartLine;
    SetTextStyle(kSmallFont, kHorizontal, kResultSize);
    raise_sun(A, B);
    while (X < kFinish && Y < kFinish) {
        draw_tractor(X, kPurpleLane, kMagenta);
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
    draw_tractor(X, kPurpleLane, kMagenta);
    draw_tractor(Y, kRedLane, kRed);
    SetColor(kBlack);
    OutTextXY(kResultX, kResultY, race_result_text());
}

traktory::Rect result_text_area() {
    std::size_t longest = 0;
    for (const char* text : kResults) longest = std::max(longest, std::strlen(text));
    const int cell = 8 * kResultSize;
    return {kResultX, kResultY, kResultX + cell * static_cast<int>(longest) - 1,
            kResultY + cell - 1};
}

RaceResult race_result() {
    return {X, Y, DX, DY};
}
