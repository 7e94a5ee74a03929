// Terminal byte sequences to PC key codes.
#include "platform/keydecode.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

enum {
    F1 = 0x13B, F5 = 0x13F, F10 = 0x144, HOME = 0x147, UP = 0x148, PGUP = 0x149, LEFT = 0x14B,
    RIGHT = 0x14D, END = 0x14F, DOWN = 0x150, PGDN = 0x151, INS = 0x152, DEL = 0x153,
    SHIFT_TAB = 0x10F, CTRL_DEL = 0x193, CTRL_BS = 127,
};

// Decodes a whole input (the delay expiring at its end) into key codes.
std::vector<int> Decode(const std::string &in, uint8_t backspace = 0x7F)
{
    std::vector<int> keys;
    const uint8_t *p = (const uint8_t *)in.data();
    size_t left = in.size();
    while (left) {
        int code;
        size_t n = KeyDecode(p, left, backspace, 0, &code);
        if (n == 0) n = KeyDecode(p, left, backspace, 1, &code);
        EXPECT_GT(n, 0u);
        EXPECT_LE(n, left);
        if (n == 0 || n > left) break;
        if (code != KEYDEC_NONE) keys.push_back(code);
        p += n;
        left -= n;
    }
    return keys;
}

struct Case { const char *seq; int code; };

void CheckTable(const char *terminal, const std::vector<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(Decode(c.seq), std::vector<int>{c.code}) << terminal << " " << testing::PrintToString(std::string(c.seq));
}

// Keys every terminal sends the same way.
const std::vector<Case> common = {
    {"\r", 13}, {"\t", 9}, {"\x1b[Z", SHIFT_TAB}, {"\x7f", 8}, {"\x08", CTRL_BS},
    {"\x1b[A", UP}, {"\x1b[B", DOWN}, {"\x1b[C", RIGHT}, {"\x1b[D", LEFT},
    {"\x1b[2~", INS}, {"\x1b[3~", DEL}, {"\x1b[5~", PGUP}, {"\x1b[6~", PGDN},
    {"\x1b[17~", 0x140}, {"\x1b[18~", 0x141}, {"\x1b[19~", 0x142}, {"\x1b[20~", 0x143},
    {"\x1b[21~", F10}, {"a", 'a'}, {"\x03", 3},
};

TEST(KeyDecode, Xterm)
{
    CheckTable("xterm", common);
    CheckTable("xterm", {
        {"\x1bOP", F1}, {"\x1bOQ", 0x13C}, {"\x1bOR", 0x13D}, {"\x1bOS", 0x13E}, {"\x1b[15~", F5},
        {"\x1b[H", HOME}, {"\x1b[F", END}, {"\x1bOH", HOME}, {"\x1bOF", END},
        {"\x1bOA", UP}, {"\x1bOD", LEFT}, // application cursor mode
        {"\x1b[3;5~", CTRL_DEL}, {"\x1b[1;5C", 0x174}, {"\x1b[1;2A", UP}, {"\x1b[1;2P", 0x154},
        {"\x1b[127;5u", CTRL_BS}, {"\x1b[27;5;127~", CTRL_BS}, {"\x1bOM", 13},
    });
}

TEST(KeyDecode, TmuxAndScreen)
{
    CheckTable("tmux", common);
    CheckTable("tmux", {
        {"\x1bOP", F1}, {"\x1bOS", 0x13E}, {"\x1b[15~", F5},
        {"\x1b[1~", HOME}, {"\x1b[4~", END}, {"\x1b[3;5~", CTRL_DEL}, {"\x1b[1;5D", 0x173},
    });
}

TEST(KeyDecode, LinuxConsoleAndRxvt)
{
    CheckTable("linux", common);
    CheckTable("linux", {
        {"\x1b[[A", F1}, {"\x1b[[B", 0x13C}, {"\x1b[[E", F5}, {"\x1b[1~", HOME}, {"\x1b[4~", END},
    });
    CheckTable("rxvt", {
        {"\x1b[11~", F1}, {"\x1b[14~", 0x13E}, {"\x1b[7~", HOME}, {"\x1b[8~", END}, {"\x1b[3^", CTRL_DEL},
    });
}

TEST(KeyDecode, BackspaceFollowsTheTerminal)
{
    EXPECT_EQ(Decode("\x7f\x08"), (std::vector<int>{8, CTRL_BS}));
    EXPECT_EQ(Decode("\x08\x7f", 0x08), (std::vector<int>{8, DEL}));
}

// Alt keys have no PC code of ours: dropped, Alt-Backspace included.
TEST(KeyDecode, AltKeysAreDropped)
{
    CheckTable("alt", {
        {"\x1b\x7fx", 'x'}, {"\x1b\x08x", 'x'},                 // Alt-Backspace (meta sends Esc)
        {"\x1b[127;3ux", 'x'}, {"\x1b[27;3;127~x", 'x'},        // its CSI-u / modifyOtherKeys forms
        {"\x1b[127;7ux", 'x'}, {"\x1b[8;3ux", 'x'},             // Ctrl-Alt-Backspace, Alt-Ctrl-H
        {"\x1b" "ax", 'x'}, {"\x1b[97;3ux", 'x'}, {"\x1b\rx", 'x'}, // Alt-a, Alt-Enter
    });
    EXPECT_EQ(Decode("\x1b\x7f\x1b\x08"), std::vector<int>{});
}

TEST(KeyDecode, LoneEscWaitsForTheDelay)
{
    const uint8_t esc[] = {0x1b, '[', '1', '5'};
    int code = 0;
    EXPECT_EQ(KeyDecode(esc, 1, 0x7F, 0, &code), 0u); // maybe a sequence: wait
    EXPECT_EQ(KeyDecode(esc, 1, 0x7F, 1, &code), 1u);
    EXPECT_EQ(code, 27);
    EXPECT_EQ(KeyDecode(esc, 4, 0x7F, 0, &code), 0u);
    EXPECT_EQ(KeyDecode(esc, 4, 0x7F, 1, &code), 4u); // cut short: swallowed, not Esc
    EXPECT_EQ(code, KEYDEC_NONE);
    EXPECT_EQ(Decode("\x1b\x1b[A"), (std::vector<int>{27, UP}));
    EXPECT_EQ(Decode("\x1b\x1b"), (std::vector<int>{27, 27}));
}

TEST(KeyDecode, UnknownSequencesAreSwallowedWhole)
{
    EXPECT_EQ(Decode("\x1b[99~x"), std::vector<int>{'x'});
    EXPECT_EQ(Decode("\x1b[<0;10;5Mx"), std::vector<int>{'x'}); // mouse report
    EXPECT_EQ(Decode("\x1b[?1;2cx"), std::vector<int>{'x'});    // device attributes
    EXPECT_EQ(Decode("\x1bOzx"), std::vector<int>{'x'});
    EXPECT_EQ(Decode("\x1b[[Zx"), std::vector<int>{'x'});
    EXPECT_EQ(Decode("\x1bxy"), std::vector<int>{'y'});         // Alt-x
    EXPECT_EQ(Decode("\x1b[12\rx"), (std::vector<int>{13, 'x'})); // broken off by a control byte
    EXPECT_EQ(Decode("\x1b[" + std::string(100, '1') + "~x"), std::vector<int>{'x'});
}

TEST(KeyDecode, Utf8BecomesCodePage437)
{
    EXPECT_EQ(Decode("é"), std::vector<int>{0x82});
    EXPECT_EQ(Decode("Ñü"), (std::vector<int>{0xA5, 0x81}));
    EXPECT_EQ(Decode("a€😀b"), (std::vector<int>{'a', 'b'})); // no CP437 glyph: dropped
    EXPECT_EQ(Decode("\xc3x\x80\xffy"), (std::vector<int>{'x', 'y'})); // broken UTF-8
    const uint8_t part[] = {0xC3, 0xA9};
    int code;
    EXPECT_EQ(KeyDecode(part, 1, 0x7F, 0, &code), 0u); // the rest may still come
    EXPECT_EQ(KeyDecode(part, 2, 0x7F, 0, &code), 2u);
    EXPECT_EQ(code, 0x82);
    EXPECT_EQ(Decode(std::string(1, '\0')), std::vector<int>{});
}

// Ctrl-@ and Ctrl-Space in every form give no key: a code 0 would read as
// the first half of an extended key and turn the next key into another.
TEST(KeyDecode, CtrlAtIsNoKey)
{
    for (const char *seq : {"\x1b[64;5u", "\x1b[27;5;64~", "\x1b[064;5u", "\x1b[32;5u", "\x1b[27;5;32~"})
        EXPECT_EQ(Decode(std::string(seq) + "H"), std::vector<int>{'H'}) << testing::PrintToString(std::string(seq));
}

} // namespace
