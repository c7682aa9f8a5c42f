#include "scene/tractor.h"

#include "graph/graph.h"

namespace {

struct Colours {
    std::uint16_t body, wheels, window, exhaust;
};

// The six shapes of the figure with its left edge at x0 and its top in row top.
void figure(std::int32_t x0, std::int32_t top, const Colours& c) {
    SetFillStyle(kSolidFill, c.body);
    Bar(x0, top, x0 + 30, top + 60);  // rear block
    SetFillStyle(kSolidFill, c.body);
    Bar(x0 + 30, top + 35, x0 + 70, top + 60);  // hood
    SetColor(c.wheels);
    SetFillStyle(kSolidFill, c.wheels);
    FillEllipse(x0 + 55, top + 60, 10, 10);  // front wheel
    SetColor(c.wheels);
    SetFillStyle(kSolidFill, c.wheels);
    FillEllipse(x0 + 20, top + 55, 15, 15);  // rear wheel
    SetFillStyle(kSolidFill, c.window);
    Bar(x0 + 10, top + 5, x0 + 25, top + 35);  // cab window
    SetFillStyle(kSolidFill, c.exhaust);
    Bar(x0 + 60, top + 34, x0 + 62, top + 5);  // exhaust pipe, lower corner first
}

}  // namespace

void draw_tractor(std::int32_t x0, std::int32_t lane_top, std::uint16_t body) {
    figure(x0, lane_top, {body, kBlack, kBlue, kLightGrey});
}

void erase_tractor(std::int32_t x0, std::int32_t lane_top) {
    figure(x0, lane_top, {kBrown, kBrown, kBrown, kBrown});
}

void PRVYTRAKTOR() {
    draw_tractor(kStartLine, kPurpleLane, kMagenta);
}

void DRUHYTRAKTOR() {
    draw_tractor(kStartLine, kRedLane, kRed);
}
