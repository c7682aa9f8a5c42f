#include "runtime/system.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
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

namespace traktory {
namespace {

std::vector<void (*)()> waiting_work;

// The order things are given back in, whichever way the program ends. The window first, so
// that nothing is drawn or moved once the rest is back. The early input's thread before the
// terminal's modes, so that it takes in nothing typed for the shell once the modes are the
// shell's again. The modes before the terminal's place, as a terminal left in the program's
// modes is the one the user cannot work in.
constexpr std::array kOrder = {Taken::window, Taken::early_input, Taken::terminal_modes,
                               Taken::terminal_place};

// How each thing taken is given back, by Taken. Atomic, as a signal on another thread may
// read them while the program's thread names one.
using Work = void (*)();
static_assert(std::atomic<Work>::is_always_lock_free, "read in signal handlers");
struct Giving {
    std::atomic<Work> at_exit{nullptr};
    std::atomic<Work> at_once{nullptr};
};
std::array<Giving, kOrder.size()> giving;

void give_everything_back(std::atomic<Work> Giving::*part) {
    for (const Taken what : kOrder)
        if (const Work work = (giving[static_cast<std::size_t>(what)].*part).load()) work();
}

// The exit procedures' one part: registered when the first thing is taken, it runs before
// the destructors of everything that existed by then, the state the work reads among them.
// Each thing is given back once, whether Halt gave it back or the exit procedures do.
void give_back_at_exit() {
    for (const Taken what : kOrder)
        if (const Work work = giving[static_cast<std::size_t>(what)].at_exit.exchange(nullptr))
            work();
}

void say(std::string_view message) {
    // Standard error is the last place to tell: when it fails too, the exit code still does.
    (void)std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    (void)std::fflush(stderr);
}

}  // namespace

void on_before_waiting(void (*work)()) {
    waiting_work.push_back(work);
}

void before_waiting() {
    for (auto work : waiting_work) work();
}

void fail(int code, std::string_view message) {
    say(message);
    Halt(code);
}

void fail_console(std::string_view call, std::string_view why) {
    fail(kExitIoError, "Runtime error " + std::to_string(kExitIoError) + ": console " +
                           std::string(call) + " failed: " + std::string(why));
}

void give_back(Taken what, GiveBack how) {
    // Fails only when the C library is out of room.
    static const bool registered = std::atexit(give_back_at_exit) == 0;
    (void)registered;
    Giving& slot = giving[static_cast<std::size_t>(what)];
    slot.at_exit = how.at_exit;
    slot.at_once = how.at_once;
}

void give_back_at_once() {
    give_everything_back(&Giving::at_once);
}

void fail_at_once(int code, std::string_view message) {
    say(message);
    give_back_at_once();
    std::_Exit(code);
}

}  // namespace traktory

// Before the exit procedures: those of the libraries the window's thread draws with (a title
// bar's text shaping) were registered after this program's own, so they would run first and
// free what that thread still reads.
void Halt(int code) {
    traktory::give_back_at_exit();
    std::exit(code);
}
