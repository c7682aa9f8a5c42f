#pragma once

// Keeps the calling thread, and every thread and process it starts meanwhile, on two cores,
// as `taskset -c` does for a command: the first two of the cores it was given, so that a
// benchmark started inside a narrower mask stays inside it.

#include <sched.h>

namespace bench {

class TwoCores {
  public:
    explicit TwoCores(bool pin);
    ~TwoCores();
    TwoCores(const TwoCores&) = delete;
    TwoCores& operator=(const TwoCores&) = delete;

  private:
    bool pinned_;
    cpu_set_t before_{};
};

}  // namespace bench
