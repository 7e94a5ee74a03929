/*
 * Checks windows cell by cell on a virtual 80 x 25 screen: where a box is placed, how its border
 * and captions are drawn, what closing leaves behind, and how the current window, scrolling and
 * the cursor behave. A case starts from ResetScreen, fills the screen with a known pattern where
 * the surroundings matter, opens a window and reads the cells back. Window coordinates are screen
 * columns and rows from 1, while cursor positions count from the interior of the current window. A
 * window opened with saving on keeps the cells it covers, so overlapping windows are closed in
 * reverse order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/console.h"
#include "ui/windows.h"

namespace {

void ResetScreen(int adapter = ADAPTER_VGA)
{
    ConUseVirtual();
    ConSetVirtualAdapter(adapter);
    WinInit(TEXT_MODE_C80, (int16_t)adapter);
}

// Fills the whole screen with distinct characters and attributes.
std::vector<Cell> FillPattern()
{
    std::vector<Cell> cells(80 * 25);
    // The character repeats after 90 cells and the background changes with each row, so text put
    // back shifted by a row or a column would show. The attributes stay between 0x11 and 0x7F.
    for (int i = 0; i < 80 * 25; i++)
        cells[i] = (Cell)(('!' + i % 90) | (((i / 80) % 7 + 1) << 12) | ((i % 15 + 1) << 8));
    ConPutText(1, 1, 80, 25, cells.data());
    return cells;
}

// Characters of n cells from column x of row y, as CP437 bytes.
std::string Chars(int x, int y, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += (char)ConCellChar(x + i, y);
    return s;
}

std::vector<Cell> Screen()
{
    std::vector<Cell> cells(80 * 25);
    ConGetText(1, 1, 80, 25, cells.data());
    return cells;
}

TEST(Windows, PlacementIsCutAtTheScreenEdge)
{
    // A position of 0 counts as 1, and one beyond the screen as the last column or row; after that
    // the far edge is cut. From column 60 a width of 40 would end in 99 and ends in 80; at 200,
    // 100 a single cell is left.
    struct Case {
        int x, y, w, h;
        int left, top, right, bottom;
    } cases[] = {
        {0, 0, 80, 25, 1, 1, 80, 25},
        {60, 20, 40, 10, 60, 20, 80, 25},
        {10, 5, 20, 6, 10, 5, 29, 10},
        {1, 1, 255, 255, 1, 1, 80, 25},
        {200, 100, 10, 10, 80, 25, 80, 25},
    };
    for (const Case &c : cases) {
        ResetScreen();
        std::vector<Cell> before = FillPattern();
        Window *w = WinOpen((uint8_t)c.x, (uint8_t)c.y, (uint8_t)c.w, (uint8_t)c.h, 0x1F, 1,
                            BORDER_SINGLE, BORDER_SINGLE, 0x1E);
        EXPECT_EQ(w->info.left, c.left) << c.x << "," << c.y;
        EXPECT_EQ(w->info.top, c.top) << c.x << "," << c.y;
        EXPECT_EQ(w->info.right, c.right) << c.x << "," << c.y;
        EXPECT_EQ(w->info.bottom, c.bottom) << c.x << "," << c.y;
        EXPECT_EQ(w->info.attr, 0x1F);
        WinClose(w, 1);
        EXPECT_EQ(Screen(), before) << c.x << "," << c.y;
    }
}

TEST(Windows, NineBorderCombinations)
{
    // Corner, horizontal and vertical characters by hBorder * 3 + vBorder;
    // ' ' where the edge has no line.
    struct Case {
        int16_t h, v;
        // Where only one direction has a line, the corners continue it: double vertical alone puts
        // 0xBA in all four.
        uint8_t tl, tr, bl, br, horiz, vert;
    } cases[] = {
        {BORDER_NONE, BORDER_NONE, ' ', ' ', ' ', ' ', ' ', ' '},
        {BORDER_NONE, BORDER_DOUBLE, 0xBA, 0xBA, 0xBA, 0xBA, ' ', 0xBA},
        {BORDER_NONE, BORDER_SINGLE, 0xB3, 0xB3, 0xB3, 0xB3, ' ', 0xB3},
        {BORDER_DOUBLE, BORDER_NONE, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, ' '},
        {BORDER_DOUBLE, BORDER_DOUBLE, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
        {BORDER_DOUBLE, BORDER_SINGLE, 0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},
        {BORDER_SINGLE, BORDER_NONE, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, ' '},
        {BORDER_SINGLE, BORDER_DOUBLE, 0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},
        {BORDER_SINGLE, BORDER_SINGLE, 0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
    };
    for (const Case &c : cases) {
        ResetScreen();
        Window *w = WinOpen(10, 5, 12, 6, 0x1F, 0, c.h, c.v, 0x1E); // columns 10-21, rows 5-10
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
        EXPECT_EQ(ConCellChar(10, 5), c.tl);
        EXPECT_EQ(ConCellChar(21, 5), c.tr);
        EXPECT_EQ(ConCellChar(10, 10), c.bl);
        EXPECT_EQ(ConCellChar(21, 10), c.br);
        EXPECT_EQ(ConCellChar(15, 5), c.horiz);
        EXPECT_EQ(ConCellChar(15, 10), c.horiz);
        EXPECT_EQ(ConCellChar(10, 7), c.vert);
        EXPECT_EQ(ConCellChar(21, 7), c.vert);
        EXPECT_EQ(ConCellChar(15, 7), ' ');
        EXPECT_EQ(ConCellAttr(15, 7), 0x1F);
        if (c.h != BORDER_NONE || c.v != BORDER_NONE) {
            EXPECT_EQ(ConCellAttr(10, 5), 0x1E);
        }
        // The column left of the window keeps the blank, normal cell of the fresh screen.
        EXPECT_EQ(ConCellChar(9, 7), ' ');
        EXPECT_EQ(ConCellAttr(9, 7), 0x07);

        WinSelect(w);
        TextInfo ti;
        ConGetTextInfo(&ti);
        // A vertical line costs a column on each side and a horizontal one a row at top and
        // bottom; the text area is what is left inside.
        int e = c.v != BORDER_NONE, f = c.h != BORDER_NONE;
        EXPECT_EQ(ti.left, 10 + e);
        EXPECT_EQ(ti.right, 21 - e);
        EXPECT_EQ(ti.top, 5 + f);
        EXPECT_EQ(ti.bottom, 10 - f);
        EXPECT_EQ(ti.attr, 0x1F);
        EXPECT_EQ(WinCurrent(), w);
        WinSelect(NULL);
        WinClose(w, 1);
    }
}

TEST(Windows, CloseRestoresOrClears)
{
    ResetScreen();
    std::vector<Cell> before = FillPattern();

    // Saved: the text under it comes back exactly.
    Window *a = WinOpen(5, 3, 30, 10, 0x1F, 1, BORDER_DOUBLE, BORDER_DOUBLE, 0x1F);
    Window *b = WinOpen(20, 8, 30, 10, 0x4F, 1, BORDER_SINGLE, BORDER_SINGLE, 0x4F);
    // b lies partly over a and saved some of a's cells, so it has to close first.
    WinClose(b, 1);
    WinClose(a, 1);
    EXPECT_EQ(Screen(), before);

    // Not saved, or not restored: the rectangle is cleared in the normal attribute.
    for (int save = 0; save <= 1; save++) {
        FillPattern();
        Window *w = WinOpen(5, 3, 10, 4, 0x1F, (uint8_t)save, BORDER_SINGLE, BORDER_SINGLE, 0x1F);
        // Saving and restoring are opposites here: asked back with nothing saved, then saved but
        // not asked back. Both must clear.
        WinClose(w, (uint8_t)(1 - save));
        std::vector<Cell> after = Screen();
        for (int y = 1; y <= 25; y++)
            for (int x = 1; x <= 80; x++) {
                int i = (y - 1) * 80 + x - 1;
                bool inside = x >= 5 && x <= 14 && y >= 3 && y <= 6;
                // 0x0720 is a blank in attribute 0x07; around the 10 x 4 rectangle the pattern
                // must be untouched.
                ASSERT_EQ(after[i], inside ? (Cell)0x0720 : before[i]) << x << "," << y;
            }
    }
}

TEST(Windows, SelectNullIsTheWholeScreen)
{
    ResetScreen();
    Window *w = WinOpen(10, 5, 12, 6, 0x1F, 0, BORDER_SINGLE, BORDER_SINGLE, 0x1F);
    WinSelect(w);
    // Leaves a cursor position behind that selecting the whole screen must reset to 1, 1.
    ConGotoXY(3, 2);
    WinSelect(NULL);
    TextInfo ti;
    ConGetTextInfo(&ti);
    EXPECT_EQ(WinCurrent(), nullptr);
    EXPECT_EQ(ti.left, 1);
    EXPECT_EQ(ti.top, 1);
    EXPECT_EQ(ti.right, 80);
    EXPECT_EQ(ti.bottom, 25);
    EXPECT_EQ(ti.attr, ti.normAttr);
    EXPECT_EQ(ConWhereX(), 1);
    EXPECT_EQ(ConWhereY(), 1);
    WinClose(w, 1);
}

// A screen that closes its current window and returns must not leave the
// next menu or box a freed window to go back to.
TEST(Windows, ClosingTheCurrentWindowLeavesNoneCurrent)
{
    ResetScreen();
    Window *other = WinOpen(1, 1, 10, 5, 0x1F, 0, BORDER_NONE, BORDER_NONE, 0x1F);
    Window *w = WinOpen(10, 5, 12, 6, 0x1F, 0, BORDER_SINGLE, BORDER_SINGLE, 0x1F);
    WinSelect(w);
    WinClose(w, 1);
    EXPECT_EQ(WinCurrent(), nullptr);
    WinSelect(other);
    // w is assigned inside the call, so the new window is opened and closed at once while other
    // stays current.
    WinClose(w = WinOpen(30, 5, 12, 6, 0x1F, 0, BORDER_SINGLE, BORDER_SINGLE, 0x1F), 1);
    EXPECT_EQ(WinCurrent(), other); // closing another window changes nothing
    WinClose(other, 0);
}

TEST(Windows, MakeCellsJoinsTextsWithTheirAttributes)
{
    Cell cells[16];
    // After the count come pairs of attribute and text. The empty text adds no cell, so 0x4E
    // appears nowhere and the result is 3.
    int16_t n = WinMakeCells(cells, 3, 0x1F, "ab", 0x4E, "", 0x70, "c");
    ASSERT_EQ(n, 3);
    EXPECT_EQ(cells[0], (Cell)(0x1F00 | 'a'));
    EXPECT_EQ(cells[1], (Cell)(0x1F00 | 'b'));
    EXPECT_EQ(cells[2], (Cell)(0x7000 | 'c'));
}

TEST(Windows, CaptionsInBorderLines)
{
    // Window over columns 1-80; a caption of 10 cells in attribute 0x4E.
    struct Case {
        // Centring halves what the text leaves: 1 + (79 - 10) / 2 = 35, and with brackets 1 + (79
        // - 12) / 2 = 34 for the bracket and 35 for the text. An edge without a line draws no
        // brackets but still counts their two cells, hence 34. Right-aligned text stops before its
        // bracket in 79 and the corner in 80, so it runs from 69 to 78.
        int16_t hBorder, align;
        uint8_t brackets;
        int textCol;         // first column of the text
        uint8_t left, right; // bracket characters, 0 = none
    } cases[] = {
        {BORDER_DOUBLE, ALIGN_CENTER, 1, 35, 0xB5, 0xC6},
        {BORDER_SINGLE, ALIGN_CENTER, 1, 35, 0xB4, 0xC3},
        {BORDER_DOUBLE, ALIGN_CENTER, 0, 35, 0, 0},
        {BORDER_NONE, ALIGN_CENTER, 1, 34, 0, 0},
        {BORDER_DOUBLE, ALIGN_LEFT, 0, 2, 0, 0},
        {BORDER_SINGLE, ALIGN_LEFT, 1, 3, 0xB4, 0xC3},
        {BORDER_DOUBLE, ALIGN_RIGHT, 1, 69, 0xB5, 0xC6},
        {BORDER_DOUBLE, ALIGN_RIGHT, 0, 70, 0, 0},
    };
    const char *text = "0123456789";
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.hBorder << " align " << c.align << " b " << (int)c.brackets);
        for (int footer = 0; footer <= 1; footer++) {
            ResetScreen();
            Window *w = WinOpen(1, 3, 80, 8, 0x1F, 0, c.hBorder, BORDER_DOUBLE, 0x1E);
            Cell cells[10];
            int16_t n = WinMakeCells(cells, 1, 0x4E, text);
            int row = footer ? 10 : 3;
            if (footer)
                WinFooter(w, c.align, cells, n, c.brackets);
            else
                WinTitle(w, c.align, cells, n, c.brackets);
            EXPECT_EQ(Chars(c.textCol, row, 10), text);
            EXPECT_EQ(ConCellAttr(c.textCol, row), 0x4E);
            if (c.left) {
                EXPECT_EQ(ConCellChar(c.textCol - 1, row), c.left);
                EXPECT_EQ(ConCellChar(c.textCol + 10, row), c.right);
                // The brackets belong to the border and take its attribute, not the caption's.
                EXPECT_EQ(ConCellAttr(c.textCol - 1, row), 0x1E);
                EXPECT_EQ(ConCellAttr(c.textCol + 10, row), 0x1E);
            }
            WinClose(w, 0);
        }
    }
}

TEST(Windows, CaptionLongerThanTheScreenIsCut)
{
    ResetScreen();
    Window *w = WinOpen(1, 1, 80, 5, 0x1F, 0, BORDER_SINGLE, BORDER_SINGLE, 0x1F);
    std::string text(100, 'x');
    Cell cells[100];
    int16_t n = WinMakeCells(cells, 1, 0x1F, text.c_str());
    WinTitle(w, ALIGN_CENTER, cells, n, 1);
    // The caption may overwrite the corners; it takes the whole 80 columns.
    EXPECT_EQ(ConSnapshotRow(1), std::string(80, 'x'));
    EXPECT_EQ(ConCellChar(1, 2), 0xB3); // nothing spilt onto the next row
    WinClose(w, 0);
}

// Writes "r1".."rN" on the interior rows of the current window.
void NumberRows(int n)
{
    for (int i = 1; i <= n; i++) {
        ConGotoXY(1, i);
        ConPrintf("r%d", i);
    }
}

TEST(Windows, ScrollMovesInteriorAndBlanksFreedRows)
{
    struct Case {
        // Positive moves the rows up, negative down. A distance equal to or beyond the 5 interior
        // rows, such as 5 or -9, blanks them all.
        int16_t n;
        const char *rows[5]; // interior rows afterwards, "" = blank
    } cases[] = {
        {0, {"r1", "r2", "r3", "r4", "r5"}},
        {2, {"r3", "r4", "r5", "", ""}},
        {-1, {"", "r1", "r2", "r3", "r4"}},
        {4, {"r5", "", "", "", ""}},
        {5, {"", "", "", "", ""}},
        {-9, {"", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        ResetScreen();
        Window *w = WinOpen(10, 5, 12, 7, 0x1F, 0, BORDER_SINGLE, BORDER_SINGLE, 0x1E);
        WinSelect(w);
        NumberRows(5);
        // A different current attribute, to show that freed rows are blanked in the window's own
        // 0x1F.
        ConTextAttr(0x4F);
        WinScroll(c.n);
        for (int i = 0; i < 5; i++) {
            std::string want = std::string(c.rows[i]) + std::string(10 - strlen(c.rows[i]), ' ');
            EXPECT_EQ(Chars(11, 6 + i, 10), want) << "n " << c.n << " row " << i + 1;
            EXPECT_EQ(ConCellChar(10, 6 + i), 0xB3);
            EXPECT_EQ(ConCellChar(21, 6 + i), 0xB3);
            EXPECT_EQ(ConCellAttr(19, 6 + i), 0x1F) << "n " << c.n << " row " << i + 1;
        }
        EXPECT_EQ(ConCellChar(11, 5), 0xC4);
        EXPECT_EQ(ConCellChar(11, 11), 0xC4);
        WinSelect(NULL);
        WinClose(w, 0);
    }
}

TEST(Windows, CursorOnVga)
{
    ResetScreen(ADAPTER_VGA);
    WinCursor(CURSOR_HIDDEN);
    EXPECT_FALSE(ConCursorVisible());
    WinCursor(CURSOR_NORMAL);
    EXPECT_TRUE(ConCursorVisible());
    WinCursor(CURSOR_SOLID);
    EXPECT_TRUE(ConCursorVisible());
    uint8_t s, e;
    VidGetCursor(&s, &e);
    EXPECT_GT(e - s, 3); // a solid block, unlike the normal underline
}

TEST(Windows, CursorOnOtherAdaptersKeepsTheShapeAcrossHides)
{
    ResetScreen(ADAPTER_HERCULES);
    WinCursorShape(12, 13);
    uint8_t s, e;
    VidGetCursor(&s, &e);
    EXPECT_EQ(s, 12);
    EXPECT_EQ(e, 13);

    WinCursor(CURSOR_HIDDEN);
    EXPECT_FALSE(ConCursorVisible());
    VidGetCursor(&s, &e);
    EXPECT_EQ(s, 12 | 0x20);
    EXPECT_EQ(e, 12 | 0x20);
    // A second hide in a row must not store the hidden shape as the one to bring back.
    WinCursor(CURSOR_HIDDEN);
    EXPECT_FALSE(ConCursorVisible());

    // On this adapter solid and normal both give back the stored 12 to 13, unlike VGA, where solid
    // is a block.
    const int16_t kinds[] = {CURSOR_SOLID, CURSOR_NORMAL};
    for (int16_t kind : kinds) {
        WinCursor(kind);
        EXPECT_TRUE(ConCursorVisible());
        VidGetCursor(&s, &e);
        EXPECT_EQ(s, 12) << kind;
        EXPECT_EQ(e, 13) << kind;
    }
}

} // namespace
