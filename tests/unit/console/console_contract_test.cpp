// The clauses of console/internal/console_backend.h, one row each under the number its
// checklist gives the duty, held against the null console; and what crt.cpp does around the
// backend's calls.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>

#include "console/crt.h"
#include "console/internal/console_backend.h"
#include "console/null/null_console.h"
#include "keys/keys.h"
#include "runtime/system.h"

namespace {

using namespace traktory;
using namespace traktory::console;
using Clock = std::chrono::steady_clock;

// Never set back to zero, so a clause compares it with its value just before the call.
int hand_overs = 0;

void count_hand_over() {
    ++hand_overs;
}

// The check is a plain function pointer, so its lambda can capture nothing: the clauses work
// through null_console() and the counter above.
struct Clause {
    const char* name;
    void (*holds)();
};

// GoogleTest finds this by its name and the argument's namespace, and prints a failed clause by
// name instead of by the bytes of its pointers.
void PrintTo(const Clause& c, std::ostream* out) {
    *out << c.name;
}

const Clause kClauses[] = {
    {"D01_StartTakesOverTheConsole",
     [] {
         start();
         EXPECT_TRUE(null_console().started);
     }},
    {"D05_ClearEmptiesTheWindow",
     [] {
         // Asserted, as the empty text below would prove nothing had the write failed.
         ASSERT_TRUE(write("old"));
         EXPECT_TRUE(clear());
         EXPECT_EQ(null_console().clears, 1);
         EXPECT_EQ(null_console().written, "");
     }},
    {"D06_WriteWritesEveryByteControlsIncluded",
     [] {
         EXPECT_TRUE(write("a\x07\b\r\nb"));
         EXPECT_TRUE(write("\xdb"));
         EXPECT_EQ(null_console().written, "a\x07\b\r\nb\xdb");
     }},
    {"D05_D06_D11_FailedOutputSaysWhy",
     [] {
         null_console().output_fails = true;
         EXPECT_FALSE(clear());
         EXPECT_FALSE(write("x"));
         EXPECT_FALSE(last_error().empty());
         EXPECT_EQ(null_console().written, "");
     }},
    {"D07_KeysComeInOrder",
     [] {
         type("ab");
         null_console().keys.push_back(Key::special(pc_key::kUp.plain));
         EXPECT_EQ(read_key(), Key::character('a'));
         EXPECT_EQ(read_key(), Key::character('b'));
         EXPECT_EQ(read_key(), Key::special(pc_key::kUp.plain));
     }},
    {"D07_D11_TheEndOfInputIsNoKey",
     [] {
         // SetUp left no keys waiting, so the first read already meets the end.
         EXPECT_EQ(read_key(), std::nullopt);
         EXPECT_EQ(last_error(), "end of input");
     }},
    {"D08_FromATerminalLfIsAKeyOfItsOwn",
     [] {
         null_console().from_terminal = true;
         // Readln takes the LF into its line and stops at the CR, leaving z. Had the LF ended the
         // line, the next key would be the CR.
         type("a\n\rz");
         Readln();
         EXPECT_EQ(read_key(), Key::character('z'));
     }},
    {"D08_FromAPipeLfEndsALine",
     [] {
         type("a\nz");
         Readln();
         EXPECT_EQ(read_key(), Key::character('z'));
     }},
    {"D09_APauseReturnsWithTheTimeItWouldHaveSlept",
     [] {
         const auto before = Clock::now();
         // The clock has moved on since before was taken, so at most 5 ms are left to sleep. A
         // thread held up for all of them would find nothing left and fail the check for more than
         // zero.
         pause_until(before + std::chrono::milliseconds(5));
         EXPECT_GT(null_console().slept, Clock::duration::zero());
         EXPECT_LE(null_console().slept, std::chrono::milliseconds(5));
         EXPECT_EQ(null_console().pauses, 1);
     }},
    {"D09_APauseWithNothingLeftReturnsAtOnce",
     [] {
         pause_until(Clock::now() - std::chrono::milliseconds(1));
         EXPECT_EQ(null_console().slept, Clock::duration::zero());
     }},
    {"D10_KeysTypedDuringAPauseWaitInOrder",
     [] {
         type("xy");
         pause_until(Clock::now() + std::chrono::milliseconds(1));
         EXPECT_EQ(read_key(), Key::character('x'));
         EXPECT_EQ(read_key(), Key::character('y'));
     }},
    {"D12_CrtHandsThePictureOverOnceBeforeEachCallThatWaitsOrWrites",
     [] {
         // The calls share these keys in the order of the table: ReadKey takes k, then Readln
         // takes "line" up to the CR. Moving Readln ahead of ReadKey would leave ReadKey without a
         // key.
         type("kline\r");
         const struct {
             const char* call;
             void (*make)();
         } calls[] = {{"ClrScr", [] { ClrScr(); }},
                      {"Writeln", [] { Writeln("text"); }},
                      {"ReadKey", [] { (void)ReadKey(); }},
                      {"Readln", [] { Readln(); }},
                      {"Delay", [] { Delay(1); }}};
         for (const auto& c : calls) {
             const int before = hand_overs;
             c.make();
             // Exactly one more: a call that hands over twice fails as one that does not at all.
             EXPECT_EQ(hand_overs, before + 1) << c.call;
         }
     }},
    {"D12_CrtEndsAWritelnWithCrLf",
     [] {
         Writeln("text");
         EXPECT_EQ(null_console().written, "text\r\n");
     }},
};

class ConsoleContract : public ::testing::TestWithParam<Clause> {
  protected:
    void SetUp() override {
        // SetUp runs before every clause, but a static is initialized once, so the callback is
        // registered a single time for the whole process.
        static const bool counting = (on_before_waiting(count_hand_over), true);
        (void)counting;
        // The null console is shared by all clauses; without a fresh one, a flag such as
        // output_fails or keys left unread would carry over into the next.
        null_console() = {};
    }
};

TEST_P(ConsoleContract, Holds) {
    GetParam().holds();
}

// The clause's name becomes part of the test's name, where GoogleTest takes only letters, digits
// and underscores, and no name twice.
INSTANTIATE_TEST_SUITE_P(Clauses, ConsoleContract, ::testing::ValuesIn(kClauses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
