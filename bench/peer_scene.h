#pragma once

// The program's picture and race as another program draws them, for the benchmark's peers:
// the same shapes in the same colours at the same places, with the same steps and 5 ms
// pauses, through a painter of that program's own. Only the two text labels are left out,
// since the peers' libraries have no font of the same kind.

#include <cstdint>
#include <random>

namespace bench {

struct Colour {
    std::uint8_t r, g, b;
};

class Painter {
  public:
    virtual ~Painter() = default;
    // In the picture's pixels (each shown as scale x scale window pixels), both corners
    // included.
    virtual void fill_rect(Colour colour, int left, int top, int right, int bottom) = 0;
    virtual void fill_ellipse(Colour colour, int x, int y, int x_radius, int y_radius) = 0;
    // Hands what was drawn since the last time to the window system.
    virtual void show() = 0;
};

// The countryside at start-up, on a picture of that size.
void draw_landscape(Painter& painter, int width, int height);
// One race, its steps taken from the generator as the program takes them.
void run_race(Painter& painter, std::mt19937& generator);

// The peer's menu on its terminal: draws the landscape, then races on key 3 and ends on
// key 9, writing the menu after each; the terminal is left as it was found. The exit code.
int serve_menu(Painter& painter, int width, int height, std::uint32_t seed);

}  // namespace bench
