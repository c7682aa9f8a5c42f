#include "runtime/window_keys.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

namespace traktory {
namespace {

// The queue, and a pipe that holds a byte while it holds keys.
struct Queue {
    std::mutex lock;
    std::vector<WindowKey> keys;
    int wake[2] = {-1, -1};

    Queue() {
        if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
    }
};

Queue& queue() {
    static Queue q;
    return q;
}

}  // namespace

void put_window_key(const WindowKey& key) {
    Queue& q = queue();
    if (q.wake[1] < 0) return;
    const std::lock_guard guard(q.lock);
    if (q.keys.empty()) {
        const char byte = 1;
        if (write(q.wake[1], &byte, 1) < 0) {
            // The byte of an earlier key is still there.
        }
    }
    q.keys.push_back(key);
}

std::vector<WindowKey> take_window_keys() {
    Queue& q = queue();
    const std::lock_guard guard(q.lock);
    char drained[16];
    while (q.wake[0] >= 0 && read(q.wake[0], drained, sizeof drained) > 0) {
    }
    std::vector<WindowKey> taken;
    taken.swap(q.keys);
    return taken;
}

int window_keys_descriptor() {
    return queue().wake[0];
}

}  // namespace traktory
