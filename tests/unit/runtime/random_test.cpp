/*
 * Holds Random against the standard 32-bit Mersenne Twister. The seed goes in through the global
 * RandSeed and takes effect at the next Random call, so each test sets its own before drawing
 * numbers.
 */
#include <gtest/gtest.h>

#include <random>

#include "runtime/system.h"

namespace {

TEST(Random, ScalesTheGeneratorsOutputByTheHighHalfOfTheProduct) {
    RandSeed = 12345;
    std::mt19937 reference(12345);
    for (int i = 0; i < 1000; ++i) {
        // The product needs 64 bits: an output of 2^31 gives 6 * 2^31 >> 32 = 3.
        const std::uint64_t r = reference();
        ASSERT_EQ(Random(6), static_cast<std::int32_t>((6 * r) >> 32)) << "call " << i;
    }
}

TEST(Random, IsTheReferenceMersenneTwister) {
    // The reference generator's 10000th output from its default seed.
    RandSeed = 5489;
    std::uint32_t last = 0;
    const std::int32_t n = 0x7FFFFFFF;
    for (int i = 0; i < 10000; ++i) last = static_cast<std::uint32_t>(Random(n));
    EXPECT_EQ(last, static_cast<std::uint32_t>((std::uint64_t{4123659995u} * n) >> 32));
}

TEST(Random, ReseedsOnlyWhenTheSeedChanges) {
    RandSeed = 7;
    const std::int32_t first = Random(1000000);
    const std::int32_t second = Random(1000000);
    RandSeed = 8;
    // The seed 8 has to be used once, or going back to 7 would look like no change.
    Random(1000000);
    RandSeed = 7;
    EXPECT_EQ(Random(1000000), first);
    EXPECT_EQ(Random(1000000), second);
}

TEST(Random, StaysInRange) {
    RandSeed = 99;
    for (int i = 0; i < 10000; ++i) {
        const auto r = Random(6);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 5);
    }
}

}  // namespace
