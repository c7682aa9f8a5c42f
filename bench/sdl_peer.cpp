// The benchmark's SDL2 peer: the program's picture and race written as an SDL2 program
// would draw them on its window's software surface (SDL_FillRect, an ellipse as one fill a
// row), handing each frame's changed rectangles over with SDL_UpdateWindowSurfaceRects
// (which SDL puts through MIT-SHM where the server has it).
//   sdl_peer SCALE SEED

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/peer_scene.h"

namespace {

class SdlPainter : public bench::Painter {
  public:
    SdlPainter(SDL_Window* window, int scale)
        : window_(window), surface_(SDL_GetWindowSurface(window)), scale_(scale) {}

    void fill_rect(bench::Colour colour, int left, int top, int right, int bottom) override {
        const SDL_Rect rect{left * scale_, top * scale_, (right - left + 1) * scale_,
                            (bottom - top + 1) * scale_};
        fill(colour, rect);
        note(rect);
    }
    void fill_ellipse(bench::Colour colour, int x, int y, int x_radius, int y_radius) override {
        for (int dy = -y_radius; dy <= y_radius; ++dy) {
            const double across = 1.0 - static_cast<double>(dy * dy) / (y_radius * y_radius);
            const int half = static_cast<int>(std::lround(x_radius * std::sqrt(across)));
            fill(colour, {(x - half) * scale_, (y + dy) * scale_, (2 * half + 1) * scale_, scale_});
        }
        note({(x - x_radius) * scale_, (y - y_radius) * scale_, (2 * x_radius + 1) * scale_,
              (2 * y_radius + 1) * scale_});
    }
    void show() override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_UpdateWindowSurfaceRects(window_, changed_.data(), static_cast<int>(changed_.size()));
        changed_.clear();
    }

  private:
    // SDL hands the rectangles to the server as they are: only their part on the window.
    void note(const SDL_Rect& rect) {
        const SDL_Rect window{0, 0, surface_->w, surface_->h};
        SDL_Rect shown;
        if (SDL_IntersectRect(&rect, &window, &shown)) changed_.push_back(shown);
    }
    void fill(bench::Colour c, SDL_Rect rect) {
        SDL_FillRect(surface_, &rect, SDL_MapRGB(surface_->format, c.r, c.g, c.b));
    }

    SDL_Window* window_;
    SDL_Surface* surface_;
    int scale_;
    std::vector<SDL_Rect> changed_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sdl_peer SCALE SEED\n");
        return 2;
    }
    const int scale = std::atoi(argv[1]);
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    // The window's own surface, which SDL would otherwise keep in a texture of a renderer
    // (on a machine without a GPU, Mesa's software OpenGL).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_peer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_DisplayMode screen;
    SDL_GetCurrentDisplayMode(0, &screen);
    SDL_Window* window =
        SDL_CreateWindow("sdl_peer", 0, 0, screen.w, screen.h, SDL_WINDOW_BORDERLESS);
    if (!window) {
        std::fprintf(stderr, "sdl_peer: %s\n", SDL_GetError());
        return 1;
    }
    int code = 0;
    {
        SdlPainter painter(window, scale);
        code = bench::serve_menu(painter, screen.w / scale, screen.h / scale, seed);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}
