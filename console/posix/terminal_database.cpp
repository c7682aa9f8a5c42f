#include "console/posix/terminal_database.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

// The terminal database; after the standard headers, since it defines many short macros.
#include <term.h>

namespace traktory::console {
namespace {

// A string capability of the terminal, ready to send; empty where it has none.
std::string capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
    // tputs hands the bytes, padding taken out, to a plain function one by one.
    static std::string expanded;
    expanded.clear();
    tputs(value, 1, [](int c) {
        expanded += static_cast<char>(c);
        return c;
    });
    return expanded;
}

// The keys the terminal database names for this terminal, by their PC key codes.
std::vector<std::pair<std::string, Key>> named_keys() {
    std::vector<std::pair<std::string, Key>> keys;
    auto add = [&](const std::string& name, Key key) {
        const std::string sequence = capability(name.c_str());
        if (sequence.size() >= 2 && sequence[0] == '\x1b') keys.emplace_back(sequence, key);
    };
    using namespace pc_key;
    const struct {
        const char* plain;
        const char* shifted;
        const char* alt;
        const char* ctrl;
        PcKey key;
    } cursor_keys[] = {
        {"kcuu1", "kri", "kUP3", "kUP5", kUp},      {"kcud1", "kind", "kDN3", "kDN5", kDown},
        {"kcub1", "kLFT", "kLFT3", "kLFT5", kLeft}, {"kcuf1", "kRIT", "kRIT3", "kRIT5", kRight},
        {"khome", "kHOM", "kHOM3", "kHOM5", kHome}, {"kend", "kEND", "kEND3", "kEND5", kEnd},
        {"kich1", "kIC", "kIC3", "kIC5", kInsert},  {"kdch1", "kDC", "kDC3", "kDC5", kDelete},
        {"kpp", "kPRV", "kPRV3", "kPRV5", kPageUp}, {"knp", "kNXT", "kNXT3", "kNXT5", kPageDown},
    };
    for (const auto& k : cursor_keys) {
        add(k.plain, k.key.with(Modifier::none));
        add(k.shifted, k.key.with(Modifier::shift));
        add(k.alt, k.key.with(Modifier::alt));
        add(k.ctrl, k.key.with(Modifier::ctrl));
    }
    add("kcbt", kShiftTab.with(Modifier::none));
    add("kb2", kCenter.with(Modifier::none));
    auto function_key = [](int n) { return "kf" + std::to_string(n); };
    for (int n = 1; n <= 12; ++n) add(function_key(n), function(n).with(Modifier::none));
    if (capability("kf13") == "\x1b[25~") {
        // The VT220's F13: the terminal numbers its keys with Shift on from F11, as the Linux
        // console and rxvt do, so Shift+F3 .. Shift+F10 are F13 .. F20 (Shift+F1 and Shift+F2
        // send F11's and F12's sequences, and come as those). rxvt's keys beyond, with $ and
        // ^ after the number, are the common table's.
        for (int n = 3; n <= 10; ++n) add(function_key(n + 10), function(n).with(Modifier::shift));
        return keys;
    }
    // As xterm numbers them: F1 .. F12 again in a block of 12 for each of Shift, Ctrl, Ctrl
    // with Shift (which takes Ctrl's codes, named already) and Alt.
    const struct {
        int first;
        Modifier modifier;
    } blocks[] = {{13, Modifier::shift}, {25, Modifier::ctrl}, {49, Modifier::alt}};
    for (const auto& block : blocks)
        for (int n = 1; n <= 12; ++n)
            add(function_key(block.first + n - 1), function(n).with(block.modifier));
    return keys;
}

}  // namespace

TerminalAbilities read_terminal_database(bool keys_from_terminal) {
    TerminalAbilities abilities;
    int status = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &status) != 0) return abilities;
    abilities.clear_sequence = capability("clear");
    abilities.keyboard.sequences = named_keys();
    if (!keys_from_terminal) return abilities;
    abilities.take_sequence = capability("smkx");
    abilities.give_back_sequence = capability("rmkx");
    const char* term = std::getenv("TERM");
    if (term && std::string_view(term).starts_with("xterm")) {
        // Alt with a key as Esc and the key, not the key with its eighth bit set.
        abilities.take_sequence += "\x1b[?1036s\x1b[?1036h";
        abilities.give_back_sequence = "\x1b[?1036r" + abilities.give_back_sequence;
    }
    return abilities;
}

}  // namespace traktory::console
