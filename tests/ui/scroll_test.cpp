/*
 * Exercises the scrolling list on a virtual console. Keys are scripted, ScrollShow runs its own
 * loop until Esc, and the results are read from the screen, from top, which the list updates
 * through a pointer, and from moves, where the callback records the items the bar reaches. A list
 * is filled with its own indexes as values, so a row's text tells which item was drawn there.
 * Handlers bound to letters call back into the list while its loop is running, which is how jumps,
 * count changes and nested lists are tested.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "store/bigarray.h"
#include "ui/keys.h"
#include "ui/scroll.h"
#include "ui/windows.h"

namespace {

const uint8_t NORMAL = 0x07, BAR = 0x70;

std::vector<int> moves;
void OnMove(int32_t current) { moves.push_back(current); }
void Format(int32_t item, char *buf, int16_t len) { snprintf(buf, (size_t)len, "Item %d", (int)item); }

int32_t gotoTarget;
void GotoKey(int16_t) { ScrollGoto(gotoTarget); }
int32_t newCount;
void CountKey(int16_t) { ScrollSetCount(newCount); }

// The window: single borders, interior 40 x rows at screen column 2, row 2.
struct List {
    Window *win;
    BigArray *items;
    // Survives from one Run to the next, so a test that needs a fresh start sets it to 0.
    int32_t top = 0;
    explicit List(int count, int rows = 8)
    {
        win = WinOpen(1, 1, 42, (uint8_t)(rows + 2), NORMAL, 0, BORDER_SINGLE, BORDER_SINGLE, NORMAL);
        items = BaLongNew(count);
        for (int i = 0; i < count; i++)
            BaLongSet(items, i, (uint32_t)i);
    }
    ~List()
    {
        BaLongFree(items);
        if (WinCurrent() == win)
            WinSelect(nullptr);
        WinClose(win, 0);
    }
    int16_t Run(int count, std::vector<int> keys, uint8_t bar = 1, int16_t current = 0)
    {
        // The loop ends on an exit key, so Esc is appended to the script, and the return value is
        // its code, 27.
        keys.push_back(27);
        ConScriptKeys(keys);
        return ScrollShow(win, count, items, Format, &top, 0, bar, BAR, current, OnMove, "\x1b");
    }
};

// Row text inside the list: interior columns 2 to 39 of interior row r.
std::string Row(int r)
{
    std::string s;
    for (int x = 3; x <= 40; x++)
        s += (char)ConCellChar(x, r + 1);
    return s;
}

std::string Padded(const std::string &s) { return s + std::string(38 - s.size(), ' '); }

class Scroll : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConUseVirtual();
        WinInit(TEXT_MODE_C80, ADAPTER_VGA);
        memset(keyTable, 0, sizeof keyTable);
        moves.clear();
        curScroll = nullptr;
    }
};

TEST_F(Scroll, RowsAreCutOrPaddedToTheInterior)
{
    // Unformatted items are text handles; one text is far longer than any
    // fixed row buffer would hold.
    std::string t38(38, 'a'), t39(39, 'b'), t150(150, 'c');
    const std::string *texts[] = {&t38, &t39, &t150};
    List l(3);
    uint32_t handles[3];
    for (int i = 0; i < 3; i++) {
        handles[i] = ScrollTextNew(texts[i]->data(), texts[i]->size());
        ASSERT_NE(handles[i], 0u);
        BaLongSet(l.items, i, handles[i]);
    }
    EXPECT_EQ(ScrollShow(l.win, 3, l.items, nullptr, &l.top, 1, 0, BAR, 0, nullptr, ""), 0);
    EXPECT_EQ(Row(1), t38);
    // 39 characters are one too many for the 38 columns: the row keeps 35 and ends in three dots.
    EXPECT_EQ(Row(2), std::string(35, 'b') + "...");
    EXPECT_EQ(Row(3), std::string(35, 'c') + "...");
    EXPECT_EQ(Row(4), std::string(38, ' '));
    EXPECT_EQ(ConCellChar(2, 3), ' '); // the first and last interior columns stay blank
    EXPECT_EQ(ConCellChar(41, 3), ' ');
    for (uint32_t h : handles)
        ScrollTextFree(h);
}

TEST_F(Scroll, DisplayOnlyDrawsWithoutReadingKeys)
{
    List l(3);
    // The first 1 after top asks for drawing only: the call returns 0 without reading a key,
    // though the bar is drawn on item 1.
    EXPECT_EQ(ScrollShow(l.win, 3, l.items, Format, &l.top, 1, 1, BAR, 1, OnMove, "\x1b"), 0);
    EXPECT_EQ(Row(2), Padded("Item 1"));
    EXPECT_EQ(ConCellAttr(3, 3), BAR);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(curScroll, nullptr);
}

// A collection at the store's capacity holds 50,000 songs: positions
// beyond 32,767 must not wrap.
TEST_F(Scroll, ListsLongerThanSixteenBits)
{
    List l(50000);
    l.Run(50000, {KEY_END, KEY_UP, KEY_PGUP});
    // With 8 rows the last page starts at 49992; Page Up moves bar and page by 8, to 49990 and
    // 49984.
    EXPECT_EQ(moves, (std::vector<int>{49999, 49998, 49990}));
    EXPECT_EQ(l.top, 49984);
    EXPECT_EQ(Row(1), Padded("Item 49984"));
    moves.clear();
    gotoTarget = 40000;
    KeyBind("g", GotoKey);
    l.Run(50000, {'g'});
    EXPECT_EQ(moves, std::vector<int>{40000});
    KeyBind("g", nullptr);
}

TEST_F(Scroll, PageMovesWithThePartsFigures)
{
    List l(100);
    EXPECT_EQ(l.Run(100, {KEY_PGDN}), 27);
    EXPECT_EQ(moves, std::vector<int>{8});
    EXPECT_EQ(l.top, 8);
    moves.clear();
    l.top = 0;
    // Twelve presses bring the bar to 96; the next is held at the last item, 99, and the page at
    // 100 - 8 = 92.
    std::vector<int> keys(14, KEY_PGDN);
    l.Run(100, keys);
    EXPECT_EQ(moves.back(), 99);
    EXPECT_EQ(l.top, 92);
    EXPECT_EQ(Row(8), Padded("Item 99"));
    moves.clear();
    l.Run(100, {KEY_PGUP, KEY_HOME, KEY_END}, 1, 99);
    EXPECT_EQ(moves, (std::vector<int>{91, 0, 99}));
    EXPECT_EQ(l.top, 92);
}

TEST_F(Scroll, GotoCentresTheBar)
{
    // The item goes to the middle of 7 rows, three below the top: 20 - 3 = 17. Near the ends the
    // page is held between 0 and 100 - 7 = 93, so item 98 lands on row 6.
    struct Case {
        int item, top;
    } cases[] = {{20, 17}, {2, 0}, {98, 93}};
    for (auto &c : cases) {
        SetUp();
        List l(100, 7);
        KeyBind("g", GotoKey);
        gotoTarget = c.item;
        l.Run(100, {'g'});
        EXPECT_EQ(l.top, c.top) << c.item;
        EXPECT_EQ(moves, std::vector<int>{c.item});
        EXPECT_EQ(Row(c.item - c.top + 1), Padded("Item " + std::to_string(c.item)));
    }
}

TEST_F(Scroll, SetCountClampsAndEmpties)
{
    List l(20);
    KeyBind("n", CountKey);
    newCount = 0;
    l.Run(20, {KEY_DOWN, KEY_DOWN, 'n'});
    // An emptied list reports -1 as its current item.
    EXPECT_EQ(moves, (std::vector<int>{1, 2, -1}));
    for (int r = 1; r <= 8; r++)
        EXPECT_EQ(Row(r), std::string(38, ' ')) << r;
    moves.clear();
    newCount = 5;
    l.top = 0;
    l.Run(20, {KEY_END, 'n'}, 1, 0);
    // The bar was on 19 and is pulled back to the new last item, 4; five items fit in 8 rows, so
    // top returns to 0.
    EXPECT_EQ(moves, (std::vector<int>{19, 4}));
    EXPECT_EQ(l.top, 0);
}

TEST_F(Scroll, BarOnTheLastRowScrollsOneRow)
{
    List l(10);
    static std::string lastRowAtEsc;
    // The observer looks at the screen when Esc is read, before the loop ends and takes the bar
    // away. What it writes to is static, because a lambda without captures can still reach that.
    ConSetKeyObserver([](int code) {
        if (code == 27)
            lastRowAtEsc = Row(8);
    });
    l.Run(10, {KEY_END, KEY_UP, KEY_UP, KEY_DOWN, KEY_DOWN, KEY_DOWN});
    ConSetKeyObserver(nullptr);
    EXPECT_EQ(moves, (std::vector<int>{9, 8, 7, 8, 9})); // the last Down does nothing
    EXPECT_EQ(l.top, 2);
    EXPECT_EQ(lastRowAtEsc, Padded("Item 9"));

    // From the first page: Down on the last visible row moves the rows up.
    SetUp();
    List m(10);
    static uint8_t attrAtEsc, prevAttrAtEsc;
    ConSetKeyObserver([](int code) {
        if (code == 27) {
            attrAtEsc = ConCellAttr(3, 9);
            prevAttrAtEsc = ConCellAttr(3, 8);
        }
    });
    m.Run(10, {KEY_PGDN, KEY_HOME, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN,
               KEY_DOWN, KEY_DOWN});
    ConSetKeyObserver(nullptr);
    // Eight Downs from item 0 reach item 8, one past the first page's last row, so the page moves
    // by one.
    EXPECT_EQ(m.top, 1);
    EXPECT_EQ(Row(1), Padded("Item 1"));
    EXPECT_EQ(Row(8), Padded("Item 8"));
    EXPECT_EQ(attrAtEsc, BAR);
    EXPECT_EQ(prevAttrAtEsc, NORMAL);
}

TEST_F(Scroll, WithoutTheBarTheViewScrolls)
{
    List l(12);
    l.Run(12, {KEY_UP, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}, 0);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(l.top, 4); // stops at the last page
    EXPECT_EQ(Row(1), Padded("Item 4"));
    l.Run(12, {KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP}, 0);
    EXPECT_EQ(l.top, 0);
    EXPECT_TRUE(moves.empty());
}

TEST_F(Scroll, EmptyListWithABarStaysPut)
{
    List l(1);
    l.Run(0, {KEY_DOWN, KEY_UP, KEY_HOME, KEY_PGDN, KEY_END, KEY_PGUP, KEY_DOWN});
    EXPECT_EQ(moves, std::vector<int>{}) << "an empty list has no item to move to";
    EXPECT_EQ(l.top, 0);
    for (int r = 1; r <= 8; r++)
        EXPECT_EQ(Row(r), std::string(38, ' '));
}

TEST_F(Scroll, StartEndAndTheKeyTable)
{
    List l(100);
    KeyHandler before[KEY_TABLE_SIZE];
    KeyBind("g", GotoKey);
    memcpy(before, keyTable, sizeof before);
    static bool upBoundDuringLoop;
    // Sampled during the loop: ScrollShow binds the movement keys for its own use and puts the old
    // table back at the end, the test's g included.
    ConSetKeyObserver([](int) { upBoundDuringLoop = keyTable[KEY_UP] == ScrollKey; });
    // Item 50 is outside the page at top 0, so top moves to it.
    l.Run(100, {}, 1, 50);
    ConSetKeyObserver(nullptr);
    EXPECT_TRUE(upBoundDuringLoop);
    EXPECT_EQ(Row(1), Padded("Item 50")); // item 50 on the first row
    EXPECT_EQ(ConCellAttr(3, 2), NORMAL); // the bar is gone after the end
    EXPECT_EQ(l.top, 50);
    EXPECT_TRUE(moves.empty()); // neither drawing calls onMove
    EXPECT_EQ(memcmp(before, keyTable, sizeof before), 0);
    EXPECT_EQ(curScroll, nullptr);
}

TEST_F(Scroll, NestedListsRestoreTheOuterOne)
{
    static List *inner;
    List outer(30);
    List in(5, 3);
    inner = &in;
    // Runs a second loop inside the outer list's key handler; with no callback of its own the
    // inner list adds nothing to moves.
    KeyBind("i", [](int16_t) {
        ScrollShow(inner->win, 5, inner->items, Format, &inner->top, 0, 1, BAR, 0, nullptr, "\x1b");
    });
    outer.Run(30, {KEY_DOWN, 'i', KEY_DOWN, KEY_DOWN, 27, KEY_DOWN});
    // The inner list took two Downs and the first Esc; the outer one went
    // on with its own bar until its own Esc (appended by Run).
    EXPECT_EQ(moves, (std::vector<int>{1, 2}));
    // Two Downs keep the bar within the inner list's 3 rows.
    EXPECT_EQ(in.top, 0);
    EXPECT_EQ(curScroll, nullptr);
    EXPECT_EQ(scrollExitKey, 0);
}

} // namespace
