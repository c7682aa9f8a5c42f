/*
 * Works out how a canvas and a window's client area map to each other. The constructor fixes the
 * scale first and derives the canvas size from it; later size changes touch only the resampling,
 * never the canvas. While a resample is held, both area conversions go through it, otherwise they
 * multiply or divide by the scale.
 */
#include "graph/internal/window_geometry.h"

#include <algorithm>

namespace traktory {

WindowSize chosen_client_within(WindowSize chosen, long room_width, long room_height) {
    long width = chosen.width, height = chosen.height;
    if (width > room_width || height > room_height) {
        // The smaller of the two ratios room / chosen, compared crosswise.
        if (room_width * height <= room_height * width) {
            // The height is worked out first because it needs the width as chosen: 800x600 in a
            // room of 700x600 gives 600 * 700 / 800 = 525, so 700x525.
            height = std::max(1L, height * room_width / width);
            width = room_width;
        } else {
            width = std::max(1L, width * room_height / height);
            height = room_height;
        }
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

namespace {

// The desktop's scale, lowered until the client holds the picture in blocks of it.
int scale_for(const WindowChoice& choice, WindowSize client) {
    int scale = choice.scale;
    // With scale 3, a 640x480 picture and a 1280x1000 client, 1280 / 3 = 426 is too narrow, so the
    // scale drops to 2. It stops at 1 even if the picture still doesn't fit.
    if (choice.scale_from_desktop)
        while (scale > 1 && (client.width / scale < choice.picture_width ||
                             client.height / scale < choice.picture_height))
            --scale;
    return scale;
}

// A size in whole blocks of the scale, at least a pixel each way.
WindowSize in_blocks(WindowSize size, int scale) {
    return {std::max(1, size.width / scale), std::max(1, size.height / scale)};
}

}  // namespace

WindowGeometry::WindowGeometry(WindowMode mode, const WindowChoice& choice, WindowSize client)
    : scale_(scale_for(choice, client)), canvas_(in_blocks(client, scale_)) {
    if (mode == WindowMode::chosen &&
        (client.width < choice.width || client.height < choice.height)) {
        // The scale stays the one settled for the smaller client; only the canvas goes back to the
        // chosen size.
        canvas_ = in_blocks({choice.width, choice.height}, scale_);
        resample_.emplace(canvas_.width, canvas_.height, std::max(1, client.width),
                          std::max(1, client.height));
    }
}

WindowArea WindowGeometry::window_area(Rect canvas_area) const {
    if (resample_) {
        const Rect shown = resample_->target_area(canvas_area);
        return {shown.left, shown.top, shown.width(), shown.height()};
    }
    const int n = scale_;
    return {canvas_area.left * n, canvas_area.top * n, canvas_area.width() * n,
            canvas_area.height() * n};
}

Rect WindowGeometry::canvas_area(WindowArea damaged) const {
    const Rect window{damaged.x, damaged.y, damaged.x + damaged.width - 1,
                      damaged.y + damaged.height - 1};
    if (resample_) return resample_->source_area(window);
    const int n = scale_;
    // Both corners are inclusive, so at scale 2 window columns 5 to 8 touch canvas columns 2 to 4.
    // The intersection drops the strip left over when the client isn't a whole number of blocks.
    return intersect({window.left / n, window.top / n, window.right / n, window.bottom / n},
                     {0, 0, canvas_.width - 1, canvas_.height - 1});
}

bool WindowGeometry::follow_client_size(WindowSize client) {
    if (!resample_ ||
        (client.width == resample_->target_width() && client.height == resample_->target_height()))
        return false;
    resample_.emplace(canvas_.width, canvas_.height, client.width, client.height);
    return true;
}

void WindowGeometry::show_at(std::optional<WindowSize> shown) {
    if (shown)
        resample_.emplace(canvas_.width, canvas_.height, shown->width, shown->height);
    else
        resample_.reset();
}

}  // namespace traktory
