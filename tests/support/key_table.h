/*
 * Pairs the bytes a terminal sends with the codes the key reader should give, one row for each
 * case, so that a test can loop over them. The rows cover several terminals' spellings of the same
 * key, modifiers, the escape character as a prefix or a key of its own, sequences to be dropped,
 * and UTF-8 text turned into code page bytes.
 */
#pragma once

// Byte sequences that terminals send for key presses, and the characters ReadKey gives
// for them (0 and the extended code for a key without a character).

#include <string>
#include <vector>

namespace traktory {

struct KeyCase {
    const char* name;
    // A std::string and not a C string, since the "ctrl 2 (nul)" case is a single zero byte, which
    // would otherwise read as empty.
    std::string bytes;
    // The codes in the order they are read. An extended key takes two entries, so "1", up, "2"
    // sent in a row give '1', 0, 72, '2'.
    std::vector<int> codes;
};

// Literals such as "\x1b" "a" are split because a hex escape takes in every hex digit after it:
// "\x1ba" would be one escape, not two characters. In sequences like "\x1b[1;5A" the number after
// the semicolon is the modifier: 2 shift, 3 alt, 5 ctrl, and 7 for ctrl with alt, which gives the
// same 141 as ctrl alone. A dropped sequence must go whole and leave the next key intact:
// "\x1b[99~x" gives just 'x'.
inline const KeyCase kKeyTable[] = {
    {"digit", "1", {'1'}},
    {"letter", "a", {'a'}},
    {"enter", "\r", {13}},
    {"ctrl j", "\n", {10}},
    {"backspace", "\x7f", {8}},
    {"ctrl h", "\x08", {8}},
    {"ctrl s", "\x13", {19}},
    {"lone esc", "\x1b", {27}},
    {"up", "\x1b[A", {0, 72}},
    {"down", "\x1b[B", {0, 80}},
    {"right", "\x1b[C", {0, 77}},
    {"left", "\x1b[D", {0, 75}},
    {"home", "\x1b[H", {0, 71}},
    {"end", "\x1b[F", {0, 79}},
    {"up application mode", "\x1bOA", {0, 72}},
    {"home application mode", "\x1bOH", {0, 71}},
    {"home vt220", "\x1b[1~", {0, 71}},
    {"end vt220", "\x1b[4~", {0, 79}},
    {"home rxvt", "\x1b[7~", {0, 71}},
    {"end rxvt", "\x1b[8~", {0, 79}},
    {"insert", "\x1b[2~", {0, 82}},
    {"delete", "\x1b[3~", {0, 83}},
    {"page up", "\x1b[5~", {0, 73}},
    {"page down", "\x1b[6~", {0, 81}},
    {"f1 xterm", "\x1bOP", {0, 59}},
    {"f4 xterm", "\x1bOS", {0, 62}},
    {"f1 vt220", "\x1b[11~", {0, 59}},
    {"f5", "\x1b[15~", {0, 63}},
    {"f6", "\x1b[17~", {0, 64}},
    {"f10", "\x1b[21~", {0, 68}},
    {"f11", "\x1b[23~", {0, 133}},
    {"f12", "\x1b[24~", {0, 134}},
    {"f1 linux console", "\x1b[[A", {0, 59}},
    {"f5 linux console", "\x1b[[E", {0, 63}},
    {"shift up", "\x1b[1;2A", {0, 72}},
    {"ctrl up", "\x1b[1;5A", {0, 141}},
    {"alt up", "\x1b[1;3A", {0, 152}},
    {"ctrl left", "\x1b[1;5D", {0, 115}},
    {"ctrl right", "\x1b[1;5C", {0, 116}},
    {"ctrl home", "\x1b[1;5H", {0, 119}},
    {"ctrl delete", "\x1b[3;5~", {0, 147}},
    {"alt page down", "\x1b[6;3~", {0, 161}},
    {"shift f1", "\x1b[1;2P", {0, 84}},
    {"ctrl f5", "\x1b[15;5~", {0, 98}},
    {"alt f10", "\x1b[21;3~", {0, 113}},
    {"shift f12", "\x1b[24;2~", {0, 136}},
    {"ctrl alt up takes ctrl", "\x1b[1;7A", {0, 141}},
    {"alt up as esc prefix", "\x1b\x1b[A", {0, 152}},
    {"shift tab", "\x1b[Z", {0, 15}},
    {"keypad enter", "\x1bOM", {13}},
    {"keypad 7 without num lock (rxvt)", "\x1bOw", {0, 71}},
    {"keypad 5 without num lock (rxvt)", "\x1bOu", {0, 76}},
    {"keypad 5 without num lock (xterm)", "\x1bOE", {0, 76}},
    {"keypad 5 without num lock (st)", "\x1b[E", {0, 76}},
    {"keypad minus", "\x1bOm", {'-'}},
    {"alt a",
     "\x1b"
     "a",
     {0, 30}},
    {"alt shift a",
     "\x1b"
     "A",
     {0, 30}},
    {"alt q", "\x1bq", {0, 16}},
    {"alt m", "\x1bm", {0, 50}},
    {"alt 1",
     "\x1b"
     "1",
     {0, 120}},
    {"alt 0",
     "\x1b"
     "0",
     {0, 129}},
    {"alt enter", "\x1b\r", {0, 28}},
    {"alt backspace", "\x1b\x7f", {0, 14}},
    {"esc then an unmapped key", "\x1b!", {27, '!'}},
    {"two escs", "\x1b\x1b", {27, 27}},
    {"alt [ alone", "\x1b[", {0, 26}},
    {"unknown csi is dropped", "\x1b[99~x", {'x'}},
    {"unknown final is dropped", "\x1b[5y1", {'1'}},
    {"e acute", "\xc3\xa9", {0x82}},
    {"u umlaut", "\xc3\xbc", {0x81}},
    {"box drawing", "\xe2\x95\x94", {0xC9}},
    {"not in the code page", "\xe2\x82\xac", {'?'}},
    {"emoji", "\xf0\x9f\x98\x80", {'?'}},
    {"latin-1 byte stays",
     "\xe9"
     "a",
     {0xE9, 'a'}},
    {"stray continuation", "\x80", {0x80}},
    {"keys in a row", "1\x1b[A2", {'1', 0, 72, '2'}},
    {"ctrl 2 (nul)", std::string(1, '\0'), {0, 3}},
    {"rxvt shift up", "\x1b[a", {0, 72}},
    {"rxvt shift left", "\x1b[d", {0, 75}},
    {"rxvt ctrl up", "\x1bOa", {0, 141}},
    {"rxvt ctrl right", "\x1bOc", {0, 116}},
    {"rxvt alt ctrl left", "\x1b\x1bOd", {0, 115}},
    {"rxvt ctrl delete", "\x1b[3^", {0, 147}},
    {"rxvt shift delete", "\x1b[3$", {0, 83}},
    {"rxvt ctrl shift home", "\x1b[7@", {0, 119}},
    {"rxvt ctrl end", "\x1b[8^", {0, 117}},
    {"rxvt ctrl f5", "\x1b[15^", {0, 98}},
    {"rxvt shift f11", "\x1b[23$", {0, 135}},
    {"rxvt alt ctrl page up", "\x1b\x1b[5^", {0, 132}},
};

}  // namespace traktory
