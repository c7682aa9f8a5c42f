#include "graph/x11/shared_frame.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>

namespace traktory {
namespace {

bool attach_failed = false;

int note_attach_error(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

}  // namespace

// Descriptors pass only over a local socket, and only to a server of MIT-SHM 1.2 or later.
MemorySharing memory_sharing(Display* display) {
    if (!XShmQueryExtension(display)) return {};
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(display, &major, &minor, &pixmaps)) return {.offered = true};
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const bool local = getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address),
                                   &length) == 0 &&
                       address.ss_family == AF_UNIX;
    return {.offered = true, .descriptors = local && (major > 1 || (major == 1 && minor >= 2))};
}

SharedFrame::SharedFrame(Display* display, ::Window window, int depth, std::size_t bytes,
                         bool by_descriptor, const ConnectionRoom& room, const bool& connected)
    : display_(display),
      window_(window),
      depth_(depth),
      bytes_(bytes),
      room_(room),
      connected_(connected) {
    segment_.readOnly = True;
    auto* previous = XSetErrorHandler(note_attach_error);
    if (!(by_descriptor && attach_descriptor()) && connected_) attach_segment();
    XSetErrorHandler(previous);
}

SharedFrame::~SharedFrame() {
    unmap();
}

// A sealed memory file, mapped here and handed to the server, which maps the same pages: no
// name that the server could resolve to anything else, and nothing left behind once both
// sides have let go.
bool SharedFrame::attach_descriptor() {
    const int fd = memfd_create("traktory frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return false;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes_)) == 0 &&
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0)
        memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    data_ = static_cast<char*>(memory);
    mapped_by_descriptor_ = true;
    segment_.shmid = -1;
    segment_.shmaddr = data_;
    segment_.shmseg = XAllocID(display_);
    attach_failed = false;
    // The connection sends the descriptor with the request and closes this side's copy.
    xcb_shm_attach_fd(XGetXCBConnection(display_), static_cast<xcb_shm_seg_t>(segment_.shmseg), fd,
                      1);
    if (attached()) return true;
    unmap();
    return false;
}

// The segment is marked for removal before the server is told of it, so that no way out of
// the program leaves it behind, however long the server takes to answer: Linux still lets a
// removed segment be attached while this side holds it, and frees it once both have let go.
bool SharedFrame::attach_segment() {
    const int id = shmget(IPC_PRIVATE, bytes_, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* memory = shmat(id, nullptr, 0);
    shmctl(id, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) return false;
    data_ = static_cast<char*>(memory);
    mapped_by_descriptor_ = false;
    segment_.shmid = id;
    segment_.shmaddr = data_;
    attach_failed = false;
    if (XShmAttach(display_, &segment_) && server_reads_this_memory()) return true;
    if (connected_) XShmDetach(display_, &segment_);
    unmap();
    return false;
}

bool SharedFrame::attached() {
    return server_answers(display_, room_, window_, connected_) && !attach_failed;
}

// The server copies random pixels out of what it attached into a pixmap, and this side reads
// them back: where the server attached another segment by the same id, they do not match
// (but by a chance of one in 2^(24 x 8) at depth 24).
bool SharedFrame::server_reads_this_memory() {
    constexpr unsigned kPixels = 8;
    const auto width = static_cast<unsigned>(std::min<std::size_t>(kPixels, bytes_ / 4));
    if (width == 0) return false;
    const std::uint32_t depth_bits = depth_ >= 32 ? 0xffffffffu : (std::uint32_t{1} << depth_) - 1;
    std::random_device random;
    std::uint32_t nonce[kPixels];
    for (unsigned i = 0; i < width; ++i) nonce[i] = random() & depth_bits;
    std::memcpy(data_, nonce, std::size_t{4} * width);

    XImage sample{};
    sample.width = static_cast<int>(width);
    sample.height = 1;
    sample.format = ZPixmap;
    sample.data = data_;
    sample.byte_order = ImageByteOrder(display_);
    sample.bitmap_unit = 32;
    sample.bitmap_bit_order = BitmapBitOrder(display_);
    sample.bitmap_pad = 32;
    sample.depth = depth_;
    sample.bytes_per_line = static_cast<int>(width) * 4;
    sample.bits_per_pixel = 32;
    sample.obdata = reinterpret_cast<XPointer>(&segment_);
    const Pixmap copy = XCreatePixmap(display_, window_, width, 1, static_cast<unsigned>(depth_));
    GC gc = XCreateGC(display_, copy, 0, nullptr);
    XShmPutImage(display_, copy, gc, &sample, 0, 0, 0, 0, width, 1, False);
    // An attach that failed fails the copy too; both are reported before this answer.
    bool same = attached();
    if (same) {
        XImage* seen = XGetImage(display_, copy, 0, 0, width, 1, AllPlanes, ZPixmap);
        same = seen != nullptr && !attach_failed;
        for (unsigned i = 0; same && i < width; ++i)
            same = (XGetPixel(seen, static_cast<int>(i), 0) & depth_bits) == nonce[i];
        if (seen) XDestroyImage(seen);
    }
    if (connected_) {
        XFreeGC(display_, gc);
        XFreePixmap(display_, copy);
    }
    return same;
}

void SharedFrame::release(bool server_alive) {
    if (!data_) return;
    if (server_alive) XShmDetach(display_, &segment_);
    unmap();
}

void SharedFrame::unmap() {
    if (!data_) return;
    if (mapped_by_descriptor_)
        munmap(data_, bytes_);
    else
        shmdt(data_);
    data_ = nullptr;
}

}  // namespace traktory
