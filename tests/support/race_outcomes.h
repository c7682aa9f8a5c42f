#pragma once

// Races for fixed seeds, worked out apart from the code under test: the outputs of the
// reference MT19937 from the seed, each step the high half of 6 times an output (purple's
// first), until a tractor's x0 reaches 1266.

#include <cstdint>
#include <ostream>

namespace testing_support {

struct RaceOutcome {
    std::uint32_t seed;
    int frames;
    std::int32_t x, y, dx, dy;  // X, Y, DX and DY after the race
    const char* text;
    // Random(1 << 30) right after the race: the generator goes on after two steps a frame.
    std::int32_t next_random;
};

// A race as a test's listing names it: its seed and the text it ends with.
inline void PrintTo(const RaceOutcome& race, std::ostream* os) {
    *os << "seed " << race.seed << ": " << race.text;
}

inline constexpr RaceOutcome kRaceOutcomes[] = {
    {1, 478, 1270, 1206, 5, 3, "fialovy traktor vyhral", 29299434},
    {2, 491, 1264, 1268, 4, 5, "cerveny traktor vyhral", 95616921},
    {3, 482, 1251, 1267, 1, 5, "cerveny traktor vyhral", 366766967},
    {4, 467, 1266, 1192, 5, 4, "fialovy traktor vyhral", 462295793},
    {5, 478, 1234, 1268, 3, 4, "cerveny traktor vyhral", 564825005},
    // Both reach the threshold in the same frame.
    {17, 480, 1269, 1266, 5, 1, "remiza", 746503539},
};

}  // namespace testing_support
