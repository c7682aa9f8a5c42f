#include "tractor.h"

#include "graph.h"

namespace {

constexpr std::uint16_t kBlack = 0, kBlue = 1, kBrown = 6, kLightGrey = 7;

struct Colours {
    std::uint16_t body, wheels, window, exhaust;
};

void figure(std::int32_t x0, std::int32_t T, const Colours& c) {
    SetFillStyle(1, c.body);
    Bar(x0, T, x0 + 30, T + 60);  // rear block
    SetFillStyle(1, c.body);
    Bar(x0 + 30, T + 35, x0 + 70, T + 60);  // hood
    SetColor(c.wheels);
    SetFillStyle(1, c.wheels);
    FillEllipse(x0 + 55, T + 60, 10, 10);  // front wheel
    SetColor(c.wheels);
    SetFillStyle(1, c.wheels);
    FillEllipse(x0 + 20, T + 55, 15, 15);  // rear wheel
    SetFillStyle(1, c.window);
    Bar(x0 + 10, T + 5, x0 + 25, T + 35);  // cab window
    SetFillStyle(1, c.exhaust);
    Bar(x0 + 60, T + 34, x0 + 62, T + 5);  // exhaust pipe, lower corner first
}

}  // namespace

void draw_tractor(std::int32_t x0, std::int32_t lane_top, std::uint16_t body) {
    figure(x0, lane_top, {body, kBlack, kBlue, kLightGrey});
}

void erase_tractor(std::int32_t x0, std::int32_t lane_top) {
    figure(x0, lane_top, {kBrown, kBrown, kBrown, kBrown});
}

void PRVYTRAKTOR() {
    draw_tractor(50, kPurpleLane, kPurple);
}

void DRUHYTRAKTOR() {
    draw_tractor(50, kRedLane, kRed);
}
