/*
 * Draws a landscape and a race of two tractors through an abstract Painter, and runs both from a
 * one-key menu on the terminal. serve_menu paints the landscape once, and the races then draw over
 * that picture without repainting it. A frame is drawn, shown, held for 5 ms and painted over in
 * the road's brown, so the erasing reaches the window together with the following frame. The steps
 * come from one generator, seeded once in serve_menu and passed on from race to race.
 */
#include "bench/peer_scene.h"

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/race_pauses.h"

namespace bench {
namespace {

constexpr Colour kBlack{0, 0, 0}, kBlue{0, 0, 168}, kGreen{0, 168, 0}, kRed{168, 0, 0},
    kMagenta{168, 0, 168}, kBrown{168, 84, 0}, kLightGrey{168, 168, 168}, kYellow{252, 252, 84},
    kWhite{252, 252, 252};
// The finish is compared with a tractor's left edge. Its body ends 70 further right, so at 1266
// the front is at 1336, just inside the white strip that starts at 1335 on a picture 1366 wide.
constexpr int kPurpleLane = 345, kRedLane = 420, kStartLine = 50, kFinish = 1266;
constexpr int kSunX = 45, kSunY = 220, kSunRadius = 45;

struct TractorColours {
    Colour body, wheels, window, exhaust;
};

// Both wheels reach down to top + 70, so the lanes at 345 and 420 cover rows 345 to 415 and 420 to
// 490. They share no row, and erasing one tractor leaves the other whole.
void tractor(Painter& p, int x0, int top, const TractorColours& c) {
    p.fill_rect(c.body, x0, top, x0 + 30, top + 60);
    p.fill_rect(c.body, x0 + 30, top + 35, x0 + 70, top + 60);
    p.fill_ellipse(c.wheels, x0 + 55, top + 60, 10, 10);
    p.fill_ellipse(c.wheels, x0 + 20, top + 55, 15, 15);
    p.fill_rect(c.window, x0 + 10, top + 5, x0 + 25, top + 35);
    p.fill_rect(c.exhaust, x0 + 60, top + 5, x0 + 62, top + 34);
}

void draw_tractors(Painter& p, int purple, int red) {
    tractor(p, purple, kPurpleLane, {kMagenta, kBlack, kBlue, kLightGrey});
    tractor(p, red, kRedLane, {kRed, kBlack, kBlue, kLightGrey});
}

// Repeats the drawing's shapes in the road's colour, so it needs the positions last drawn, before
// they are advanced.
void erase_tractors(Painter& p, int purple, int red) {
    tractor(p, purple, kPurpleLane, {kBrown, kBrown, kBrown, kBrown});
    tractor(p, red, kRedLane, {kBrown, kBrown, kBrown, kBrown});
}

void raise_sun(Painter& p, int& x, int& y) {
    p.fill_ellipse(kBlue, x, y, kSunRadius, kSunRadius);
    x += 1;
    y -= 2;
    p.fill_ellipse(kYellow, x, y, kSunRadius, kSunRadius);
}

void write_menu() {
    std::fputs("\033[2J\033[Hmenu\r\n3) pretek\r\n9) koniec\r\n", stdout);
    std::fflush(stdout);
}

}  // namespace

// The order matters: the road comes after the hills and hides their lower halves. The hills'
// centres run as far as 250 * 50 = 12500, so a painter has to cope with shapes outside the
// picture.
void draw_landscape(Painter& p, int width, int height) {
    const int x = width - 1, y = height - 1;
    p.fill_rect(kBlue, 0, 0, x, 360);
    p.fill_ellipse(kYellow, kSunX, kSunY, kSunRadius, kSunRadius);
    p.fill_rect(kGreen, 0, 490, x, y);
    for (int i = 1; i <= 50; ++i) {
        p.fill_ellipse(kGreen, 50 * i, 360, 50, 60);
        p.fill_ellipse(kGreen, 130 * i, 360, 45, 150);
        p.fill_ellipse(kGreen, 170 * i, 360, 45, 70);
        p.fill_ellipse(kGreen, 250 * i, 360, 35, 150);
    }
    p.fill_rect(kBrown, 0, 340, x - 30, 490);
    p.fill_rect(kWhite, x - 30, 340, x, 490);
    p.show();
}

void run_race(Painter& p, std::mt19937& generator) {
    int sun_x = kSunX, sun_y = kSunY;
    int purple = kStartLine, red = kStartLine;
    raise_sun(p, sun_x, sun_y);
    while (purple < kFinish && red < kFinish) {
        draw_tractors(p, purple, red);
        p.show();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        erase_tractors(p, purple, red);
        // Purple draws its number first; swapping the two lines would give another race from the
        // same seed.
        purple += random6(generator);
        red += random6(generator);
    }
    raise_sun(p, sun_x, sun_y);
    draw_tractors(p, purple, red);
    p.show();
}

int serve_menu(Painter& painter, int width, int height, std::uint32_t seed) {
    termios before{};
    const bool terminal = tcgetattr(STDIN_FILENO, &before) == 0;
    if (terminal) {
        termios keys = before;
        // Without ICANON a key arrives without Enter, and without ECHO it does not appear in the
        // menu.
        keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    }
    draw_landscape(painter, width, height);
    write_menu();
    std::mt19937 generator(seed);
    char key = 0;
    // End of input or a read error also ends the loop, so the terminal's settings are still put
    // back.
    while (read(STDIN_FILENO, &key, 1) == 1 && key != '9') {
        if (key != '3') continue;
        run_race(painter, generator);
        write_menu();
    }
    if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &before);
    return 0;
}

}  // namespace bench
