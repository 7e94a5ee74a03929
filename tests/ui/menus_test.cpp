/*
 * Drives pop-up menus through a virtual console with scripted keys, and judges them by the cells
 * on the screen, the box's coordinates, the item number handed to the callback and the state left
 * after closing. Each test resets the shared globals first, because curMenu, keyTable, picked and
 * done outlive a test. A typical run opens a menu, queues keys and calls KeyProcess until the
 * callback has stored its item and closed the menu. Items count from 1, and 0 reports Esc.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/console.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/windows.h"

namespace {

const char *const mainItems[] = {
    "Load Album Information", "Load Sample Database", "Enter Album Information",
    "Select Songs For A Tape", "Arrange Songs On Tape", "Database Functions",
    "Configure", "Save Database To Disk", "Quit",
};
const char *const mediaItems[] = {"CD", "LP", "Cassette", "DAT", "45", "3\" CD"};

const uint8_t NORMAL = 0xF0, HOT = 0xFC, SELECT = 0x0F;

int picked;
bool done;
std::vector<int> f1Calls;

// The callback closes the menu itself, so when RunMenu returns curMenu is already the menu below,
// or null.
void Pick(int16_t item)
{
    picked = item;
    done = true;
    MenuClose();
}

void F1(int16_t key) { f1Calls.push_back(key); }

void ResetUi()
{
    ConUseVirtual();
    WinInit(TEXT_MODE_C80, ADAPTER_VGA);
    memset(keyTable, 0, sizeof keyTable);
    curMenu = NULL;
    picked = -1;
    done = false;
    f1Calls.clear();
}

// Opens a menu, runs the keys until it has picked, returns the pick.
int RunMenu(const char *const *items, int n, int initial, const std::vector<int> &keys)
{
    done = false;
    MenuOpen(28, 8, (uint8_t)n, items, (uint8_t)initial, NORMAL, HOT, SELECT, Pick);
    ConScriptKeys(keys);
    // Only Pick ends this loop, so the keys must include one that chooses an item, or Esc.
    while (!done)
        KeyProcess(1);
    return picked;
}

TEST(Menus, HotLettersAreTheFirstFreeCharacters)
{
    // Each item takes its first character not used by an item above it, in upper case. "Load
    // Sample Database" finds L gone and takes O; "Save Database" finds S and A gone and takes V;
    // "45" shows that digits count too.
    struct Case {
        const char *const *items;
        int n;
        const char *hot;
    } cases[] = {
        {mainItems, 9, "LOESADCVQ"},
        {mediaItems, 6, "CLAD43"},
    };
    for (const Case &c : cases) {
        ResetUi();
        MenuOpen(28, 8, (uint8_t)c.n, c.items, 1, NORMAL, HOT, SELECT, Pick);
        EXPECT_STREQ(curMenu->hotKeys, c.hot);
        MenuClose();
    }
}

TEST(Menus, RowsShowHotLetterAndBar)
{
    ResetUi();
    MenuOpen(28, 8, 9, mainItems, 1, NORMAL, HOT, SELECT, Pick);
    // Box 27 x 11 at column 28, row 8; item k on row 8 + k from column 29.
    EXPECT_EQ(ConCellChar(28, 8), 0xDA);
    EXPECT_EQ(ConCellChar(54, 18), 0xD9);
    // The interior is 25 columns: one blank, the text padded to the longest item's 23 characters,
    // and one more blank.
    std::string row;
    for (int x = 29; x <= 53; x++)
        row += (char)ConCellChar(x, 10);
    EXPECT_EQ(row, " Load Sample Database    ");
    EXPECT_EQ(ConCellAttr(31, 10), HOT);    // the "o"
    EXPECT_EQ(ConCellAttr(30, 10), NORMAL); // the "L"
    EXPECT_EQ(ConCellAttr(32, 16), HOT);    // "Save Database": the "v"
    for (int x = 29; x <= 53; x++)
        ASSERT_EQ(ConCellAttr(x, 9), SELECT) << x; // the bar on item 1, hot letter included
    ConScriptKeys({KEY_DOWN});
    KeyProcess(1);
    // With the bar gone, item 1 gets back its hot L; the bar now on item 2 covers the hot o.
    EXPECT_EQ(ConCellAttr(30, 9), HOT);
    EXPECT_EQ(ConCellAttr(31, 9), NORMAL);
    EXPECT_EQ(ConCellAttr(31, 10), SELECT);
    MenuClose();
}

TEST(Menus, KeysPickItems)
{
    // The bar wraps at both ends: Up from item 1 reaches 9, and End then Down reaches 1. An
    // initial item past the end, such as 12, starts on item 1. In the last case x and F2 match
    // nothing and are read without effect, then Esc picks 0.
    struct Case {
        int initial;
        std::vector<int> keys;
        int item;
    } cases[] = {
        {1, {'o'}, 2},
        {5, {'O'}, 2},
        {1, {'v'}, 8},
        {1, {KEY_DOWN, KEY_DOWN, KEY_ENTER}, 3},
        {1, {KEY_UP, KEY_ENTER}, 9},
        {0, {KEY_END, KEY_DOWN, KEY_ENTER}, 1},
        {7, {KEY_HOME, KEY_ENTER}, 1},
        {12, {KEY_ENTER}, 1},
        {4, {'x', KEY_F2, KEY_ESC}, 0},
    };
    for (const Case &c : cases) {
        ResetUi();
        EXPECT_EQ(RunMenu(mainItems, 9, c.initial, c.keys), c.item) << "initial " << c.initial;
        EXPECT_EQ(ConScriptLeft(), 0u);
        EXPECT_EQ(curMenu, nullptr);
    }
}

TEST(Menus, ItemWithoutHotLetterLeavesOthersWorking)
{
    // "AB " finds A and B taken, and its trailing blank must not become a hot letter; the blank in
    // hotKeys marks an item that has none.
    const char *const items[] = {"ab", "ba", "AB ", "c"};
    ResetUi();
    MenuOpen(10, 5, 4, items, 1, NORMAL, HOT, SELECT, Pick);
    EXPECT_EQ(curMenu->hotKeys[2], ' ');
    MenuClose();
    EXPECT_EQ(RunMenu(items, 4, 1, {'B'}), 2);
    EXPECT_EQ(RunMenu(items, 4, 1, {'c'}), 4);
    EXPECT_EQ(RunMenu(items, 4, 1, {' ', 'a'}), 1);
}

TEST(Menus, BoxIsMovedToFitTheScreen)
{
    // Items of 20 characters: a box 24 wide; 9 items: 11 high.
    const char *const items[] = {"12345678901234567890", "b", "c", "d", "e", "f", "g", "h", "i"};
    // The last column and row stay free here: a box 24 wide goes no further right than 80 - 24 =
    // 56 and so ends in column 79, and one 11 high goes no lower than 25 - 11 = 14.
    struct Case {
        int x, y;
        int left, top;
    } cases[] = {
        {70, 8, 56, 8},
        {56, 8, 56, 8},
        {57, 14, 56, 14},
        {10, 20, 10, 14},
    };
    for (const Case &c : cases) {
        ResetUi();
        MenuOpen((uint8_t)c.x, (uint8_t)c.y, 9, items, 1, NORMAL, HOT, SELECT, Pick);
        EXPECT_EQ(curMenu->window->info.left, c.left) << c.x << "," << c.y;
        EXPECT_EQ(curMenu->window->info.top, c.top) << c.x << "," << c.y;
        EXPECT_EQ(curMenu->window->info.right, c.left + 23);
        MenuClose();
    }
}

TEST(Menus, TallAndWideMenusStayOnTheScreen)
{
    std::vector<std::string> texts;
    std::vector<const char *> items;
    for (int i = 0; i < 30; i++)
        texts.push_back(std::string(90, (char)('A' + i % 26)));
    // Taken once texts is full, as growing the vector could move the strings away from these
    // pointers.
    for (const std::string &t : texts)
        items.push_back(t.c_str());
    ResetUi();
    MenuOpen(40, 10, 30, items.data(), 30, NORMAL, HOT, SELECT, Pick);
    EXPECT_EQ(curMenu->window->info.left, 1);
    EXPECT_EQ(curMenu->window->info.top, 1);
    EXPECT_EQ(curMenu->window->info.right, 80);
    EXPECT_EQ(curMenu->window->info.bottom, 25);
    EXPECT_EQ(ConCellChar(2, 2), ' ');
    EXPECT_EQ(ConCellChar(3, 2), 'A');
    MenuClose();
}

TEST(Menus, CloseRestoresScreenWindowCursorAndKeys)
{
    ResetUi();
    std::vector<Cell> pattern(80 * 25);
    for (int i = 0; i < 80 * 25; i++)
        pattern[i] = (Cell)(('a' + i % 26) | ((i % 200 + 1) << 8));
    ConPutText(1, 1, 80, 25, pattern.data());
    Window *w = WinOpen(5, 5, 40, 10, 0x1F, 1, BORDER_DOUBLE, BORDER_DOUBLE, 0x1F);
    WinSelect(w);
    ConGotoXY(7, 3);
    KeyBind("/;", F1);
    KeyBind("a", F1);
    std::vector<Cell> before(80 * 25);
    ConGetText(1, 1, 80, 25, before.data());
    KeyHandler table[KEY_TABLE_SIZE];
    memcpy(table, keyTable, sizeof keyTable);

    // F1 stays live under the menu; a binding made before the close is dropped.
    done = false;
    // The lambda has no captures, so it converts to the plain function pointer that MenuOpen
    // takes.
    MenuOpen(30, 8, 9, mainItems, 3, NORMAL, HOT, SELECT,
             [](int16_t item) {
                 picked = item;
                 done = true;
                 KeyBind("z", F1);
                 MenuClose();
             });
    ConScriptKeys({KEY_F1, KEY_ENTER});
    while (!done)
        KeyProcess(1);
    EXPECT_EQ(picked, 3);
    EXPECT_EQ(f1Calls, std::vector<int>{KEY_F1});

    std::vector<Cell> after(80 * 25);
    ConGetText(1, 1, 80, 25, after.data());
    EXPECT_EQ(after, before);
    EXPECT_EQ(memcmp(table, keyTable, sizeof keyTable), 0);
    EXPECT_EQ(WinCurrent(), w);
    EXPECT_EQ(ConWhereX(), 7);
    EXPECT_EQ(ConWhereY(), 3);
    WinSelect(NULL);
    WinClose(w, 1);
}

TEST(Menus, NestedMenusCloseInnermostFirst)
{
    ResetUi();
    MenuOpen(10, 5, 6, mediaItems, 1, NORMAL, HOT, SELECT, Pick);
    Menu *outer = curMenu;
    MenuOpen(20, 8, 9, mainItems, 1, NORMAL, HOT, SELECT, Pick);
    EXPECT_EQ(curMenu->prev, outer);
    ConScriptKeys({'C'}); // the inner menu's "Configure", not the outer "CD"
    KeyProcess(1);
    EXPECT_EQ(picked, 7);
    EXPECT_EQ(curMenu, outer);
    ConScriptKeys({'c'});
    KeyProcess(1);
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(curMenu, nullptr);
    MenuClose(); // none open: nothing happens
}

} // namespace
