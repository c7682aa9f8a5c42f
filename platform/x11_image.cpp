/*
 * Puts a rectangle of palette-indexed pixels into an X window, turning each index into the pixel
 * value held for it in pixels_. The constructor settles the route: where the server's 32-bit
 * pixels match this machine's byte order and a shared segment can be attached, send() writes into
 * that ring. Otherwise it builds an ordinary XImage in plain_. Once release() has dropped the
 * ring, send() takes the plain route.
 */
#include "platform/x11_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace traktory {
namespace {

// Big enough for a frame's worth of tractor shapes many times over; a larger area goes in
// strips. The size does not grow with the screen.
constexpr std::size_t kRingBytes = 1 << 20;

// At file level because an Xlib error handler is given no data of its caller's; attach_ring clears
// it before each try.
bool attach_failed = false;

// Stands in for Xlib's default handler, which would end the process on a refused attach.
int note_attach_error(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

void convert_row(const std::uint8_t* source, int width, const std::vector<unsigned long>& pixels,
                 std::uint32_t* target) {
    for (int x = 0; x < width; ++x) target[x] = static_cast<std::uint32_t>(pixels[source[x]]);
}

}  // namespace

X11ImageSender::X11ImageSender(Display* display, Visual* visual, int depth,
                               std::vector<unsigned long> pixels)
    : display_(display), visual_(visual), depth_(depth), pixels_(std::move(pixels)) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display_, &count);
    // Whole 32-bit words can be stored directly only when the server reads them in this machine's
    // byte order; otherwise XPutPixel does the packing.
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth_)
            native32_ = formats[i].bits_per_pixel == 32 &&
                        ImageByteOrder(display_) ==
                            (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    if (formats) XFree(formats);
    if (native32_ && XShmQueryExtension(display_)) attach_ring();
}

// Makes no X request, so it does not need the display; after release() there is nothing left to
// detach.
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
    // Lets errors of earlier requests reach the handler still in place, so that they are not taken
    // for a failed attach.
    XSync(display_, False);
    attach_failed = false;
    auto* previous = XSetErrorHandler(note_attach_error);
    // XShmAttach only queues the request; the XSync after it waits until a refusal has reached the
    // handler.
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
    if (ring_)
        send_shared(window, gc, surface, area);
    else
        send_plain(window, gc, surface, area);
}

// Each rectangle takes the next free stretch of the ring, so the server may still be reading
// earlier ones; before the ring starts over, one round trip makes sure it has read them all.
void X11ImageSender::send_shared(::Window window, GC gc, const Surface& surface, Rect area) {
    const int width = area.width();
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
    // A row 1366 pixels wide takes 5464 bytes, so 191 rows fit in the ring and an area 768 rows
    // high goes in five strips. The width must be at least 1.
    const int rows_per_strip = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(area.height()), kRingBytes / row_bytes));
    for (int top = area.top; top <= area.bottom; top += rows_per_strip) {
        const int rows = std::min(rows_per_strip, area.bottom - top + 1);
        const std::size_t bytes = row_bytes * rows;
        if (ring_used_ + bytes > kRingBytes) {
            XSync(display_, False);
            ring_used_ = 0;
        }
        char* data = ring_ + ring_used_;
        for (int y = 0; y < rows; ++y)
            convert_row(surface.row(top + y) + area.left, width, pixels_,
                        reinterpret_cast<std::uint32_t*>(data + y * row_bytes));
        XImage image{};
        image.width = width;
        image.height = rows;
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
        // XShmPutImage finds the segment through this field and sends the data's offset within it,
        // not the pixels.
        image.obdata = reinterpret_cast<XPointer>(&segment_);
        XShmPutImage(display_, window, gc, &image, 0, 0, area.left, top, width, rows, False);
        // Rounds up to 64 bytes, 100 to 128 for instance; the ring's size is a multiple of 64, so
        // the offset never passes its end.
        ring_used_ += (bytes + 63) & ~std::size_t{63};
    }
}

void X11ImageSender::send_plain(::Window window, GC gc, const Surface& surface, Rect area) {
    const int width = area.width();
    const int height = area.height();
    // A stride of 0 lets Xlib work out bytes_per_line, which then sizes the buffer.
    XImage* image =
        XCreateImage(display_, visual_, depth_, ZPixmap, 0, nullptr, width, height, 32, 0);
    if (!image) return;
    plain_.resize(static_cast<std::size_t>(image->bytes_per_line) * height);
    image->data = plain_.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = surface.row(area.top + y) + area.left;
        if (native32_) {
            convert_row(
                source, width, pixels_,
                reinterpret_cast<std::uint32_t*>(plain_.data() + y * image->bytes_per_line));
        } else {
            for (int x = 0; x < width; ++x) XPutPixel(image, x, y, pixels_[source[x]]);
        }
    }
    XPutImage(display_, window, gc, image, 0, 0, area.left, area.top, width, height);
    // XDestroyImage would otherwise free the buffer, which belongs to plain_.
    image->data = nullptr;
    XDestroyImage(image);
}

}  // namespace traktory
