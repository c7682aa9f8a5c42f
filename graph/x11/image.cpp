/*
 * Converts areas of a palette-indexed surface to screen pixels and passes them to the X server by
 * one of two routes. A large area of a picture in blocks goes through the shared frame, made at
 * the first need: its pixels are written in place and one XShmPutImage names them. Everything
 * else, including resampled areas, is built strip by strip in plain_ and copied into XPutImage
 * requests. A non-null frame_.data is what marks the frame as usable. Once an attached frame is
 * released, later areas go inside requests, because share_tried_ stops a second attempt.
 */
#include "graph/x11/image.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "graph/x11/colours.h"

namespace traktory {

X11ImageSender::X11ImageSender(Display* display, Visual* visual, int depth,
                               std::vector<unsigned long> pixels, int scale, ::Window window,
                               bool in_blocks, MemorySharing sharing, const ConnectionRoom& room,
                               const bool& connected)
    : display_(display),
      visual_(visual),
      depth_(depth),
      pixels_(std::move(pixels)),
      scale_(scale),
      window_(window),
      room_(room),
      connected_(connected) {
    for (int i = 0; i < 256; ++i) pixels32_[i] = static_cast<std::uint32_t>(pixels_[i]);
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display_, &count);
    // Depth alone does not tell how a pixel is stored, so the server's format for this depth is
    // looked up. The byte order has to match as well, since convert_row writes whole 32-bit words.
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth_)
            native32_ = formats[i].bits_per_pixel == 32 &&
                        ImageByteOrder(display_) ==
                            (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    if (formats) XFree(formats);
    may_share_ = in_blocks && native32_ && sharing.offered;
    by_descriptor_ = sharing.descriptors;
}

X11ImageSender::~X11ImageSender() = default;

// The frame holds every pixel of the picture at its place, so an area is written where it
// shows and never over another that the server may not have read yet: nothing waits for the
// server to finish an image. An area written again before the server has read it shows the
// newer pixels, which the request that follows sends anyway.
bool X11ImageSender::attach_frame(const Surface& surface) {
    const int width = surface.width * scale_, height = surface.height * scale_;
    // The width is widened before the product, which keeps it out of int: 640 x 480 at scale 2
    // takes 1280 * 960 * 4 = 4915200 bytes.
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    memory_ = std::make_unique<SharedFrame>(display_, window_, depth_, bytes, by_descriptor_, room_,
                                            connected_);
    if (!memory_->data()) {
        memory_.reset();
        return false;
    }
    // The layout has to agree with what convert writes: four bytes a pixel and no padding between
    // rows. XInitImage is not called, so the image's function pointers stay null and XPutPixel
    // cannot be used on this image.
    frame_.width = width;
    frame_.height = height;
    frame_.format = ZPixmap;
    frame_.data = memory_->data();
    frame_.byte_order = ImageByteOrder(display_);
    frame_.bitmap_unit = 32;
    frame_.bitmap_bit_order = BitmapBitOrder(display_);
    frame_.bitmap_pad = 32;
    frame_.depth = depth_;
    frame_.bytes_per_line = width * 4;
    frame_.bits_per_pixel = 32;
    frame_.red_mask = visual_->red_mask;
    frame_.green_mask = visual_->green_mask;
    frame_.blue_mask = visual_->blue_mask;
    // XShmPutImage finds the segment through obdata, so memory_ must outlive each put that uses
    // frame_.
    frame_.obdata = reinterpret_cast<XPointer>(memory_->segment());
    return true;
}

void X11ImageSender::release(bool server_alive) {
    // Without an attached frame, or on a second call, there is nothing to give back.
    if (!frame_.data) return;
    memory_->release(server_alive);
    frame_.data = nullptr;
}

bool X11ImageSender::send(GC gc, const Surface& surface, Rect area) {
    // Attaching the frame may find the server gone, after which Xlib is not to be called.
    if (!through_frame(surface, area)) return connected_ && send_plain(gc, surface, area);
    send_shared(gc, surface, area);
    return true;
}

bool X11ImageSender::through_frame(const Surface& surface, Rect area) {
    // Counted in window pixels: at scale 1, 64 x 64 is 16384 bytes, exactly the limit, and goes
    // inside the requests, while 65 x 64 goes to the frame.
    const std::size_t bytes =
        static_cast<std::size_t>(area.width()) * area.height() * scale_ * scale_ * 4;
    if (bytes <= kInsideRequests) return false;
    // The result only says whether the server was asked just now; whether a frame exists is read
    // from frame_.data.
    share_frame(surface);
    return frame_.data != nullptr;
}

bool X11ImageSender::share_frame(const Surface& surface) {
    if (share_tried_ || !may_share_) return false;
    // Set before the attempt, so a failed one is not repeated, with its round trip, for each large
    // area that follows.
    share_tried_ = true;
    attach_frame(surface);
    return true;
}

void X11ImageSender::convert_row(const std::uint8_t* source, int width, char* target) const {
    auto* out = reinterpret_cast<std::uint32_t*>(target);
    if (scale_ == 1) {
        for (int x = 0; x < width; ++x) out[x] = pixels32_[source[x]];
        return;
    }
    for (int x = 0; x < width; ++x)
        for (int i = 0; i < scale_; ++i) *out++ = pixels32_[source[x]];
}

void X11ImageSender::convert(const Surface& surface, Rect area, char* target,
                             std::size_t stride) const {
    const std::size_t row_bytes = static_cast<std::size_t>(area.width()) * scale_ * 4;
    for (int y = 0; y < area.height(); ++y) {
        char* first = target + static_cast<std::size_t>(y) * scale_ * stride;
        convert_row(surface.row(area.top + y) + area.left, area.width(), first);
        // A surface row is looked up once and its remaining scale - 1 screen rows are copies. Only
        // row_bytes are copied, not the stride, because in the frame the rest of the stride
        // belongs to neighbouring areas.
        for (int copy = 1; copy < scale_; ++copy)
            std::memcpy(first + copy * stride, first, row_bytes);
    }
}

void X11ImageSender::send_shared(GC gc, const Surface& surface, Rect area) {
    const int x = area.left * scale_, y = area.top * scale_;
    const auto stride = static_cast<std::size_t>(frame_.bytes_per_line);
    // At scale 2 with a stride of 5120, an area at left 10, top 5 starts at 10 * 5120 + 4 * 20 =
    // 51280.
    convert(surface, area, frame_.data + static_cast<std::size_t>(y) * stride + std::size_t{4} * x,
            stride);
    // Source and target positions are equal because the frame mirrors the window. False asks for
    // no completion event.
    XShmPutImage(display_, window_, gc, &frame_, x, y, x, y,
                 static_cast<unsigned>(area.width() * scale_),
                 static_cast<unsigned>(area.height() * scale_), False);
}

// In strips that each fit the connection, so that no write waits on a server that stopped
// reading.
bool X11ImageSender::put_in_strips(GC gc, Rect area, const FillStrip& fill) {
    const std::size_t row_bytes = static_cast<std::size_t>(area.width()) * 4;
    // With room for 65536 bytes and rows of 4000, a strip has 16 rows. At least one row is taken
    // even if it exceeds the largest write, or the loop would not advance.
    const int rows_per_strip = static_cast<int>(
        std::max<std::size_t>(1, room_.largest_write() / std::max<std::size_t>(row_bytes, 1)));
    for (int top = area.top; top <= area.bottom; top += rows_per_strip) {
        const int rows = std::min(rows_per_strip, area.bottom - top + 1);
        // A strip's flush may have found the server gone.
        if (!connected_ || !room_.wait_for(row_bytes * rows)) return false;
        XImage* image =
            XCreateImage(display_, visual_, depth_, ZPixmap, 0, nullptr, area.width(), rows, 32, 0);
        if (!image) return true;
        // Xlib works out bytes_per_line from the format and the 32-bit padding, so the buffer can
        // only be sized after the image is created.
        plain_.resize(static_cast<std::size_t>(image->bytes_per_line) * rows);
        image->data = plain_.data();
        fill(*image, top, rows);
        XPutImage(display_, window_, gc, image, 0, 0, area.left, top,
                  static_cast<unsigned>(area.width()), static_cast<unsigned>(rows));
        // XDestroyImage would free the data, which plain_ owns and the next strip uses again.
        image->data = nullptr;
        XDestroyImage(image);
        XFlush(display_);
    }
    return true;
}

bool X11ImageSender::send_plain(GC gc, const Surface& surface, Rect area) {
    // Edges are inclusive: at scale 3, columns 2 to 4 become 6 to 14, nine pixels wide.
    const Rect shown{area.left * scale_, area.top * scale_, (area.right + 1) * scale_ - 1,
                     (area.bottom + 1) * scale_ - 1};
    return put_in_strips(gc, shown, [&](XImage& image, int top, int rows) {
        if (native32_) {
            // A strip may begin or end inside a block: a row of the block below the first is a
            // copy of the one above it.
            const auto stride = static_cast<std::size_t>(image.bytes_per_line);
            // At scale 3, a strip from window row 7 converts surface row 2 for its first row
            // although 7 is inside a block, copies that for row 8, and converts surface row 3 at
            // row 9.
            for (int y = 0; y < rows; ++y) {
                char* row = image.data + static_cast<std::size_t>(y) * stride;
                if (y > 0 && (top + y) % scale_ != 0)
                    std::memcpy(row, row - stride, static_cast<std::size_t>(shown.width()) * 4);
                else
                    convert_row(surface.row((top + y) / scale_) + area.left, area.width(), row);
            }
            return;
        }
        // Other formats go through XPutPixel, which follows the image's own pixel size and byte
        // order.
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* source = surface.row((top + y) / scale_) + area.left;
            for (int x = 0; x < shown.width(); ++x)
                XPutPixel(&image, x, y, pixels_[source[x / scale_]]);
        }
    });
}

unsigned long X11ImageSender::blend_pixel(const Rgb& c) {
    if (visual_->c_class == TrueColor) return true_colour_pixel(visual_, c);
    const std::uint32_t key = static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b;
    // One lookup both finds a remembered colour and makes room for a new one; added tells which,
    // and the new entry is filled before it is returned.
    const auto [at, added] = nearest_.try_emplace(key);
    if (added) {
        const auto distance = [&](const Rgb& p) {
            const int dr = p.r - c.r, dg = p.g - c.g, db = p.b - c.b;
            return dr * dr + dg * dg + db * db;
        };
        // On a tie the lower palette index wins. The pixel then comes from the existing table, so
        // a blend needs no request to the server.
        const auto nearest =
            std::min_element(kDefaultPalette.begin(), kDefaultPalette.end(),
                             [&](const Rgb& a, const Rgb& b) { return distance(a) < distance(b); });
        at->second = pixels_[static_cast<std::size_t>(nearest - kDefaultPalette.begin())];
    }
    return at->second;
}

// A resampled window changes only in small areas (the race's figures) once it is shown, so
// the pixels go inside the requests.
bool X11ImageSender::send(GC gc, const Surface& surface, const Resample& resample, Rect area) {
    // An area that no window pixel shows counts as sent.
    const Rect shown = resample.target_area(area);
    if (shown.empty()) return true;
    // Holds one window row at a time, with index 0 standing for column shown.left.
    blended_.resize(static_cast<std::size_t>(shown.width()));
    return put_in_strips(gc, shown, [&](XImage& image, int top, int rows) {
        for (int y = 0; y < rows; ++y) {
            resample.row(surface, top + y, shown.left, shown.right, blended_.data());
            for (int x = 0; x < shown.width(); ++x)
                XPutPixel(&image, x, y, blend_pixel(blended_[x]));
        }
    });
}

}  // namespace traktory
