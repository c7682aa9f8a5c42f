#include "graph/x11/image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "graph/x11/colours.h"

namespace traktory {
namespace {

// Big enough for a frame's worth of tractor shapes many times over; a larger area goes in
// strips. The size does not grow with the screen.
constexpr std::size_t kRingBytes = 1 << 20;

bool attach_failed = false;

int note_attach_error(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

}  // namespace

X11ImageSender::X11ImageSender(Display* display, Visual* visual, int depth,
                               std::vector<unsigned long> pixels, int scale)
    : display_(display), visual_(visual), depth_(depth), pixels_(std::move(pixels)), scale_(scale) {
    for (int i = 0; i < 256; ++i) pixels32_[i] = static_cast<std::uint32_t>(pixels_[i]);
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display_, &count);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth_)
            native32_ = formats[i].bits_per_pixel == 32 &&
                        ImageByteOrder(display_) ==
                            (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    if (formats) XFree(formats);
    if (native32_ && XShmQueryExtension(display_)) attach_ring();
}

X11ImageSender::~X11ImageSender() {
    if (ring_) shmdt(ring_);
}

// The server can attach only where it shares this machine's memory; a failed attach is
// reported as an error, so it is watched for.
bool X11ImageSender::attach_ring() {
    segment_.shmid = shmget(IPC_PRIVATE, kRingBytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) return false;
    void* memory = shmat(segment_.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        return false;
    }
    segment_.shmaddr = static_cast<char*>(memory);
    segment_.readOnly = True;
    XSync(display_, False);
    attach_failed = false;
    auto* previous = XSetErrorHandler(note_attach_error);
    const bool attached =
        XShmAttach(display_, &segment_) && (XSync(display_, False), true) && !attach_failed;
    XSetErrorHandler(previous);
    // Both sides hold it now; the system frees it when both have let go.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(segment_.shmaddr);
        return false;
    }
    ring_ = segment_.shmaddr;
    return true;
}

void X11ImageSender::release(bool server_alive) {
    if (!ring_) return;
    if (server_alive) XShmDetach(display_, &segment_);
    shmdt(ring_);
    ring_ = nullptr;
}

void X11ImageSender::send(::Window window, GC gc, const Surface& surface, Rect area) {
    const std::size_t source_row_bytes =
        static_cast<std::size_t>(area.width()) * scale_ * scale_ * 4;
    if (ring_ && source_row_bytes <= kRingBytes)
        send_shared(window, gc, surface, area);
    else
        send_plain(window, gc, surface, area);
}

void X11ImageSender::convert(const Surface& surface, Rect area, int top, int rows, char* target,
                             std::size_t row_bytes) const {
    const int width = area.width();
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* source = surface.row(top + y) + area.left;
        char* first = target + static_cast<std::size_t>(y) * scale_ * row_bytes;
        auto* out = reinterpret_cast<std::uint32_t*>(first);
        if (scale_ == 1) {
            for (int x = 0; x < width; ++x) out[x] = pixels32_[source[x]];
        } else {
            for (int x = 0; x < width; ++x)
                for (int i = 0; i < scale_; ++i) *out++ = pixels32_[source[x]];
        }
        for (int copy = 1; copy < scale_; ++copy)
            std::memcpy(first + copy * row_bytes, first, row_bytes);
    }
}

// Each rectangle takes the next free stretch of the ring, so the server may still be reading
// earlier ones; before the ring starts over, one round trip makes sure it has read them all.
void X11ImageSender::send_shared(::Window window, GC gc, const Surface& surface, Rect area) {
    // A surface with no pixels (a window narrower than its scale) has nothing to send.
    if (area.empty()) return;
    const int width = area.width() * scale_;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
    const std::size_t source_row_bytes = row_bytes * scale_;
    const int rows_per_strip = static_cast<int>(std::min<std::size_t>(
        static_cast<std::size_t>(area.height()), kRingBytes / source_row_bytes));
    for (int top = area.top; top <= area.bottom; top += rows_per_strip) {
        const int rows = std::min(rows_per_strip, area.bottom - top + 1);
        const std::size_t bytes = source_row_bytes * rows;
        if (ring_used_ + bytes > kRingBytes) {
            XSync(display_, False);
            ring_used_ = 0;
        }
        char* data = ring_ + ring_used_;
        convert(surface, area, top, rows, data, row_bytes);
        XImage image{};
        image.width = width;
        image.height = rows * scale_;
        image.format = ZPixmap;
        image.data = data;
        image.byte_order = ImageByteOrder(display_);
        image.bitmap_unit = 32;
        image.bitmap_bit_order = BitmapBitOrder(display_);
        image.bitmap_pad = 32;
        image.depth = depth_;
        image.bytes_per_line = static_cast<int>(row_bytes);
        image.bits_per_pixel = 32;
        image.red_mask = visual_->red_mask;
        image.green_mask = visual_->green_mask;
        image.blue_mask = visual_->blue_mask;
        image.obdata = reinterpret_cast<XPointer>(&segment_);
        XShmPutImage(display_, window, gc, &image, 0, 0, area.left * scale_, top * scale_, width,
                     rows * scale_, False);
        ring_used_ += (bytes + 63) & ~std::size_t{63};
    }
}

void X11ImageSender::send_plain(::Window window, GC gc, const Surface& surface, Rect area) {
    const int width = area.width() * scale_;
    const int height = area.height() * scale_;
    XImage* image =
        XCreateImage(display_, visual_, depth_, ZPixmap, 0, nullptr, width, height, 32, 0);
    if (!image) return;
    plain_.resize(static_cast<std::size_t>(image->bytes_per_line) * height);
    image->data = plain_.data();
    if (native32_) {
        convert(surface, area, area.top, area.height(), plain_.data(),
                static_cast<std::size_t>(image->bytes_per_line));
    } else {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* source = surface.row(area.top + y / scale_) + area.left;
            for (int x = 0; x < width; ++x) XPutPixel(image, x, y, pixels_[source[x / scale_]]);
        }
    }
    XPutImage(display_, window, gc, image, 0, 0, area.left * scale_, area.top * scale_, width,
              height);
    image->data = nullptr;
    XDestroyImage(image);
}

unsigned long X11ImageSender::blend_pixel(const Rgb& c) {
    if (visual_->c_class == TrueColor) return true_colour_pixel(visual_, c);
    const std::uint32_t key = static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b;
    const auto [at, added] = nearest_.try_emplace(key);
    if (added) {
        const auto distance = [&](const Rgb& p) {
            const int dr = p.r - c.r, dg = p.g - c.g, db = p.b - c.b;
            return dr * dr + dg * dg + db * db;
        };
        const auto nearest =
            std::min_element(kDefaultPalette.begin(), kDefaultPalette.end(),
                             [&](const Rgb& a, const Rgb& b) { return distance(a) < distance(b); });
        at->second = pixels_[static_cast<std::size_t>(nearest - kDefaultPalette.begin())];
    }
    return at->second;
}

// A resampled window changes only in small areas (the race's figures) once it is shown, so
// the pixels go inside the requests.
void X11ImageSender::send(::Window window, GC gc, const Surface& surface, const Resample& resample,
                          Rect area) {
    const Rect shown = resample.target_area(area);
    if (shown.empty()) return;
    XImage* image = XCreateImage(display_, visual_, depth_, ZPixmap, 0, nullptr, shown.width(),
                                 shown.height(), 32, 0);
    if (!image) return;
    plain_.resize(static_cast<std::size_t>(image->bytes_per_line) * shown.height());
    image->data = plain_.data();
    blended_.resize(static_cast<std::size_t>(shown.width()));
    for (int y = 0; y < shown.height(); ++y) {
        resample.row(surface, shown.top + y, shown.left, shown.right, blended_.data());
        for (int x = 0; x < shown.width(); ++x) XPutPixel(image, x, y, blend_pixel(blended_[x]));
    }
    XPutImage(display_, window, gc, image, 0, 0, shown.left, shown.top,
              static_cast<unsigned>(shown.width()), static_cast<unsigned>(shown.height()));
    image->data = nullptr;
    XDestroyImage(image);
}

}  // namespace traktory
