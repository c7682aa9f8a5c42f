#pragma once

// Memory that this side writes images into and the X server reads them from (MIT-SHM), made
// sure to be the same memory on both sides. An attach by a System V segment's id is resolved
// in the server's IPC namespace: where the program runs in another one (a container sharing
// the host's X socket), the same id names another process's segment there, the attach
// succeeds, and the window would show that segment's bytes. So the memory itself goes over
// the connection where the server takes descriptors (MIT-SHM 1.2 on a local socket); else
// the server must show that it reads this side's segment before it is used.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>

#include "graph/x11/server_wait.h"

namespace traktory {

// What the server offers for sharing memory. Each answer is a round trip, so they are asked
// while the window is made: once it is mapped, a round trip waits for the server to draw it.
struct MemorySharing {
    bool offered = false;      // MIT-SHM
    bool descriptors = false;  // the memory passed as a descriptor (MIT-SHM 1.2, local socket)
};
MemorySharing memory_sharing(Display* display);

class SharedFrame {
  public:
    // Shares bytes with the server for 32-bit images of the depth, on the window's screen
    // (the connection created the window); data() is null where the server cannot read this
    // side's memory. by_descriptor: whether the server takes the memory as a descriptor;
    // connected: false once the connection's server is gone.
    SharedFrame(Display* display, ::Window window, int depth, std::size_t bytes, bool by_descriptor,
                const ConnectionRoom& room, const bool& connected);
    SharedFrame(const SharedFrame&) = delete;
    SharedFrame& operator=(const SharedFrame&) = delete;
    ~SharedFrame();

    char* data() const { return data_; }
    // What XShmPutImage names the memory by, for an image's obdata.
    XShmSegmentInfo* segment() { return &segment_; }
    // Gives the memory back; with the server gone, only this side's part.
    void release(bool server_alive);

  private:
    bool attach_descriptor();
    bool attach_segment();
    // Whether the attach just sent took, the server having answered for it.
    bool attached();
    // Whether the server, asked to copy a few random pixels out of the segment it attached,
    // copies those this side wrote there.
    bool server_reads_this_memory();
    // Lets go of this side's mapping.
    void unmap();

    Display* display_;
    ::Window window_;
    int depth_;
    std::size_t bytes_;
    const ConnectionRoom& room_;
    const bool& connected_;
    XShmSegmentInfo segment_{};
    char* data_ = nullptr;
    bool mapped_by_descriptor_ = false;  // else a System V segment
};

}  // namespace traktory
