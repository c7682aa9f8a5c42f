#include "graph/internal/window_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace traktory {

WindowSize largest_of_shape_within(WindowSize shape, WindowSize room) {
    const long width = shape.width, height = shape.height;
    // The smaller of the two ratios room / shape, compared crosswise.
    if (static_cast<long>(room.width) * height <= static_cast<long>(room.height) * width)
        return {room.width, static_cast<int>(std::max(1L, height * room.width / width))};
    return {static_cast<int>(std::max(1L, width * room.height / height)), room.height};
}

WindowSize chosen_client_within(WindowSize chosen, long room_width, long room_height) {
    if (chosen.width <= room_width && chosen.height <= room_height) return chosen;
    return largest_of_shape_within(chosen, {static_cast<int>(std::max(1L, room_width)),
                                            static_cast<int>(std::max(1L, room_height))});
}

namespace {

// The desktop's scale, lowered until the client holds the picture in blocks of it.
int scale_for(const WindowChoice& choice, WindowSize client) {
    int scale = choice.scale;
    if (choice.scale_from_desktop)
        while (scale > 1 && (client.width / scale < choice.picture_width ||
                             client.height / scale < choice.picture_height))
            --scale;
    return scale;
}

// Whether the size has the shape but for the rounding of one side to whole pixels, as a
// chosen window made smaller to fit has it: the picture then fills it.
bool of_shape(WindowSize size, WindowSize shape) {
    const long crosswise =
        static_cast<long>(size.width) * shape.height - static_cast<long>(size.height) * shape.width;
    return std::abs(crosswise) < std::max(shape.width, shape.height);
}

// A size in whole blocks of the scale, at least a pixel each way.
WindowSize in_blocks(WindowSize size, int scale) {
    return {std::max(1, size.width / scale), std::max(1, size.height / scale)};
}

}  // namespace

WindowGeometry::WindowGeometry(WindowMode mode, const WindowChoice& choice, WindowSize client)
    : chosen_(mode == WindowMode::chosen),
      scale_(scale_for(choice, client)),
      canvas_(in_blocks(chosen_ ? WindowSize{choice.width, choice.height} : client, scale_)) {
    if (chosen_) {
        fit(client);
        return;
    }
    // Cut to this client area, the canvas shows in blocks from its top left corner; only a
    // client area smaller than a block leaves part of that one pixel outside.
    client_ = {std::max(1, client.width), std::max(1, client.height)};
    picture_ = {0, 0, canvas_.width * scale_, canvas_.height * scale_};
}

bool WindowGeometry::fit(WindowSize client) {
    const WindowSize clamped{std::max(1, client.width), std::max(1, client.height)};
    if (clamped == client_ && picture_.width > 0) return false;
    client_ = clamped;
    const WindowSize blocks{canvas_.width * scale_, canvas_.height * scale_};
    // A canvas cut to a client area shows in blocks wherever they fit (in that area, less than
    // a block is left over, which stays black rather than blur the whole picture by a fraction
    // of a pixel); a chosen one fills the client area as far as its shape lets it.
    const bool fits = blocks.width <= client_.width && blocks.height <= client_.height;
    WindowSize shown = largest_of_shape_within(blocks, client_);
    if (fits && !chosen_)
        shown = blocks;
    else if (of_shape(client_, blocks))
        shown = client_;
    // Where the canvas's blocks fit, they stay where they were cut, at the top left corner.
    const bool centred = chosen_ || !fits;
    const WindowArea picture{centred ? (client_.width - shown.width) / 2 : 0,
                             centred ? (client_.height - shown.height) / 2 : 0, shown.width,
                             shown.height};
    if (picture == picture_) return false;
    picture_ = picture;
    if (shown == blocks)
        resample_.reset();
    else
        resample_.emplace(canvas_.width, canvas_.height, shown.width, shown.height);
    return true;
}

WindowArea WindowGeometry::window_area(Rect canvas_area) const {
    if (resample_) {
        const Rect shown = resample_->target_area(canvas_area);
        return {picture_.x + shown.left, picture_.y + shown.top, shown.width(), shown.height()};
    }
    const int n = scale_;
    return {picture_.x + canvas_area.left * n, picture_.y + canvas_area.top * n,
            canvas_area.width() * n, canvas_area.height() * n};
}

Rect WindowGeometry::canvas_area(WindowArea damaged) const {
    // The damage within the picture, from the picture's top left corner.
    const Rect window = intersect(
        {damaged.x - picture_.x, damaged.y - picture_.y, damaged.x - picture_.x + damaged.width - 1,
         damaged.y - picture_.y + damaged.height - 1},
        {0, 0, picture_.width - 1, picture_.height - 1});
    if (window.empty()) return {};
    if (resample_) return resample_->source_area(window);
    const int n = scale_;
    return {window.left / n, window.top / n, window.right / n, window.bottom / n};
}

std::vector<WindowArea> WindowGeometry::margins() const {
    const WindowArea& p = picture_;
    const int below = p.y + p.height, right = p.x + p.width;
    const WindowArea bands[] = {{0, 0, client_.width, p.y},
                                {0, below, client_.width, client_.height - below},
                                {0, p.y, p.x, p.height},
                                {right, p.y, client_.width - right, p.height}};
    std::vector<WindowArea> out;
    for (const WindowArea& band : bands)
        if (band.width > 0 && band.height > 0) out.push_back(band);
    return out;
}

void WindowGeometry::show_at(std::optional<WindowSize> shown) {
    if (shown) {
        resample_.emplace(canvas_.width, canvas_.height, shown->width, shown->height);
        picture_ = {0, 0, shown->width, shown->height};
    } else {
        resample_.reset();
        picture_ = {0, 0, canvas_.width * scale_, canvas_.height * scale_};
    }
}

}  // namespace traktory
