#pragma once

// The race's frames as the program draws them, from the seed of its random numbers.

#include <chrono>
#include <cstdint>
#include <random>

namespace bench {

// Random(6) as the program's runtime computes it.
inline std::int32_t random6(std::mt19937& generator) {
    return static_cast<std::int32_t>((std::uint64_t{6} * generator()) >> 32);
}

// How many frames, and so pauses, the next race takes: both tractors step by Random(6)
// from column 50 until one reaches 1266, as the race draws them.
inline int race_pauses(std::mt19937& generator) {
    std::int32_t purple = 50, red = 50;
    int frames = 0;
    while (purple < 1266 && red < 1266) {
        ++frames;
        purple += random6(generator);
        red += random6(generator);
    }
    return frames;
}

// The clock as Randomize reads it for the seed.
inline std::uint32_t seed_clock() {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

}  // namespace bench
