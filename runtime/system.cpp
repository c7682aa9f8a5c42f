#include "runtime/system.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

std::uint32_t RandSeed = 0;

namespace {

std::mt19937 generator;
bool seeded = false;
std::uint32_t seeded_with = 0;

}  // namespace

void Randomize() {
    const auto tick = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    RandSeed = static_cast<std::uint32_t>(tick.count());
}

std::int32_t Random(std::int32_t n) {
    if (!seeded || seeded_with != RandSeed) {
        generator.seed(RandSeed);
        seeded = true;
        seeded_with = RandSeed;
    }
    const std::int64_t r = generator();
    // floor(n * r / 2^32): an arithmetic shift floors for negative n too.
    return static_cast<std::int32_t>((n * r) >> 32);
}

void Halt(int code) {
    std::exit(code);
}

namespace traktory {
namespace {

std::vector<void (*)()> waiting_work;
std::vector<void (*)()> abrupt_end_work;

}  // namespace

void on_before_waiting(void (*work)()) {
    waiting_work.push_back(work);
}

void before_waiting() {
    for (auto work : waiting_work) work();
}

void fail(int code, std::string_view message) {
    // Standard error is the last place to tell: when it fails too, the exit code still does.
    (void)std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    (void)std::fflush(stderr);
    Halt(code);
}

void on_abrupt_end(void (*work)()) {
    abrupt_end_work.push_back(work);
}

void abrupt_end() {
    for (auto work : abrupt_end_work) work();
}

void fail_at_once(int code, std::string_view message) {
    (void)std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    (void)std::fflush(stderr);
    abrupt_end();
    std::_Exit(code);
}

}  // namespace traktory
