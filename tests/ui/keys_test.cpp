/*
 * Checks how key strings are turned into entries of keyTable and how keys reach their handlers.
 * The handlers log to calls, and the tests compare that log or the set of bound codes with what
 * they expect. Table and log are global, so each test resets them first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "platform/console.h"
#include "ui/keys.h"

namespace {

std::vector<int> calls;
void Record(int16_t key) { calls.push_back(key); }
// Logs the negated code, so the log tells the two handlers apart.
void Other(int16_t key) { calls.push_back(-key); }

void ResetKeys()
{
    ConUseVirtual();
    memset(keyTable, 0, sizeof keyTable);
    calls.clear();
}

// Scans the whole table, so a code bound by mistake fails a test just like a missing one.
std::set<int> BoundCodes()
{
    std::set<int> out;
    for (int c = 0; c < KEY_TABLE_SIZE; c++)
        if (keyTable[c] != NULL)
            out.insert(c);
    return out;
}

// Includes both ends.
std::set<int> Range(int a, int b)
{
    std::set<int> s;
    for (int c = a; c <= b; c++)
        s.insert(c);
    return s;
}

std::set<int> Union(std::set<int> a, const std::set<int> &b)
{
    a.insert(b.begin(), b.end());
    return a;
}

struct KeyStringCase {
    const char *keys;
    std::set<int> codes;
};

// A slash adds 0x100 to the character after it, and a hyphen between two codes makes a range:
// "/A-/D" is 0x141 to 0x144. A slash at the end and a hyphen at the start stand for themselves,
// while a hyphen at the end binds nothing. A range that runs downwards is empty, as in "9-0", or
// "a-/" where '/' is below 'a'.
TEST(Keys, KeyStringsNameTheirCodes)
{
    const KeyStringCase cases[] = {
        {"/;", {KEY_F1}},
        {"/<", {KEY_F2}},
        {"/</=/>/?/@/A/B", Range(KEY_F2, KEY_F8)},
        {"/?/@/A/C", {KEY_F5, KEY_F6, KEY_F7, KEY_F9}},
        {"\r\x1b/G/H/O/P", {KEY_ENTER, KEY_ESC, KEY_HOME, KEY_UP, KEY_END, KEY_DOWN}},
        {"/H/P/I/Q/G/O", {KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN, KEY_HOME, KEY_END}},
        {"SsCcUu", {'S', 's', 'C', 'c', 'U', 'u'}},
        {" -\x7f/ -/\x7f", Union(Range(0x20, 0x7F), Range(0x120, 0x17F))},
        {" -~\x80-\xa5", Union(Range(0x20, 0x7E), Range(0x80, 0xA5))},
        {"0-9A-Fa-f", Union(Union(Range('0', '9'), Range('A', 'F')), Range('a', 'f'))},
        {"\x08\t\r/\x0f/G/H/K/M/O/P/R/S\x7f/\xff/\x93",
         {KEY_BACKSPACE, KEY_TAB, KEY_ENTER, KEY_SHIFT_TAB, KEY_HOME, KEY_UP, KEY_LEFT, KEY_RIGHT,
          KEY_END, KEY_DOWN, KEY_INS, KEY_DEL, KEY_CTRL_BACKSPACE, 0x1FF, KEY_CTRL_DEL}},
        // Slash and hyphen at the edges of a string.
        {"/", {'/'}},
        {"a/", {'a', '/'}},
        {"a-", {'a'}},
        {"-", {'-'}},
        {"-a", {'-', 'a'}},
        {"/-", {0x12D}},
        {"9-0", {}},
        {"a-/", {}},
        {"/A-/D", Range(0x141, 0x144)},
        {"/;-/D", Range(KEY_F1, 0x144)},
        {"", {}},
    };
    for (const KeyStringCase &c : cases) {
        ResetKeys();
        KeyBind(c.keys, Record);
        EXPECT_EQ(BoundCodes(), c.codes) << "key string \"" << c.keys << "\"";
    }
}

TEST(Keys, BindReplacesAndNullUnbinds)
{
    ResetKeys();
    KeyBind("a-c", Record);
    KeyBind("b", Other);
    EXPECT_EQ(keyTable['b'], Other);
    // Removes Record from 'a' and Other from 'b', so NULL unbinds whichever handler is there.
    KeyBind("a-b", NULL);
    EXPECT_EQ(BoundCodes(), std::set<int>{'c'});
}

TEST(Keys, ProcessCallsHandlerWithCodeAndDropsUnbound)
{
    ResetKeys();
    KeyBind("x/;", Record);
    ConScriptKeys({'q', 'x', KEY_F1, KEY_F2});
    for (int i = 0; i < 4; i++)
        KeyProcess(1);
    // 'q' and F2 are read but have no handler, so they leave no trace in the log.
    EXPECT_EQ(calls, (std::vector<int>{'x', KEY_F1}));
    EXPECT_EQ(ConScriptLeft(), 0u);
    // Without waiting and with nothing typed, nothing is read.
    KeyProcess(0);
}

// Changes the table while its own entry is being called.
void Once(int16_t key)
{
    calls.push_back(key);
    KeyBind("x", NULL);
}

TEST(Keys, HandlerThatUnbindsItselfRunsOnce)
{
    ResetKeys();
    KeyBind("x", Once);
    ConScriptText("xx");
    KeyProcess(1);
    KeyProcess(1);
    EXPECT_EQ(calls, std::vector<int>{'x'});
    // The second 'x' was still read, then dropped as unbound.
    EXPECT_EQ(ConScriptLeft(), 0u);
}

TEST(Keys, NestedSaveRestoreBringsBackEachTable)
{
    ResetKeys();
    KeyBind("/;", Record);
    KeyHandler outer[KEY_TABLE_SIZE];
    memcpy(outer, keyTable, sizeof keyTable);
    // Saving leaves the live table as it was; later binds must not alter the saved copy.
    KeyHandler *s1 = KeySave();
    EXPECT_EQ(memcmp(s1, keyTable, sizeof keyTable), 0);

    KeyBind("\r\x1b", Other);
    KeyHandler middle[KEY_TABLE_SIZE];
    memcpy(middle, keyTable, sizeof keyTable);
    KeyHandler *s2 = KeySave();

    KeyBind("/;", NULL);
    KeyBind(" -~", Record);
    // Restored in reverse order of saving, so each level gets its own table back.
    KeyRestore(s2);
    EXPECT_EQ(memcmp(middle, keyTable, sizeof keyTable), 0);
    KeyRestore(s1);
    EXPECT_EQ(memcmp(outer, keyTable, sizeof keyTable), 0);
}

// Only Tab is bound. Esc is ignored as unbound, and -1 and KEY_TABLE_SIZE lie just outside the
// table, so they must be turned away before it is indexed.
TEST(Keys, DispatchActsLikeAKeyPress)
{
    ResetKeys();
    KeyBind("\t", Record);
    KeyDispatch(KEY_TAB);
    KeyDispatch(KEY_ESC);
    KeyDispatch(-1);
    KeyDispatch(KEY_TABLE_SIZE);
    EXPECT_EQ(calls, std::vector<int>{KEY_TAB});
}

} // namespace
