// Text windows: borders, captions, save-under, scrolling and the cursor.
#include "ui/windows.h"

#include <cstdarg>
#include <cstdlib>

#include "platform/assert.h"

// Draws overlapping text windows by cutting rectangles to the screen, saving the cells beneath and
// narrowing the console's output window. WinOpen stores the outer rectangle in the window's info,
// and borders, captions and the interior are all worked out from that. Cell copies use screen
// coordinates, while cursor moves count from the corner of the output window. WinScroll uses both,
// so it relies on WinSelect having set curWindow and the console's output window together.
Window *curWindow = NULL;
// Until WinInit runs: an 80x25 colour screen in attribute 07h.
TextInfo screenInfo = {1, 1, 80, 25, 0x07, 0x07, TEXT_MODE_C80, 25, 80, 1, 1};

static int16_t videoAdapter = ADAPTER_VGA;
// Scan lines of the visible cursor, kept so that WinCursor can bring the shape back after hiding
// it.
static uint8_t cursorStart = 6, cursorEnd = 7;
static int16_t cursorKind = CURSOR_NORMAL;

// Row hBorder * 3 + vBorder: horizontal, vertical, top-left, top-right,
// bottom-left, bottom-right; 0 = no line.
static const uint8_t borderChars[9][6] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0xBA, 0xBA, 0xBA, 0xBA, 0xBA},
    {0x00, 0xB3, 0xB3, 0xB3, 0xB3, 0xB3},
    {0xCD, 0x00, 0xCD, 0xCD, 0xCD, 0xCD},
    {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC},
    {0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE},
    {0xC4, 0x00, 0xC4, 0xC4, 0xC4, 0xC4},
    {0xC4, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD},
    {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9},
};

// Caption T-pieces by hBorder: left, right.
static const uint8_t captionBrackets[3][2] = {
    {0x00, 0x00},
    {0xB5, 0xC6},
    {0xB4, 0xC3},
};

// Character in the low byte, attribute in the high byte: 41h in attribute 1Fh gives 1F41h.
static Cell MakeCell(uint8_t ch, uint8_t attr)
{
    return (Cell)(ch | (attr << 8));
}

// A style outside 0 to 2 counts as no line, so the index stays within the nine rows. Double
// horizontal with single vertical lines gives 1 * 3 + 2 = 5.
static int BorderIndex(int16_t hBorder, int16_t vBorder)
{
    if (hBorder < 0 || hBorder > 2)
        hBorder = BORDER_NONE;
    if (vBorder < 0 || vBorder > 2)
        vBorder = BORDER_NONE;
    return hBorder * 3 + vBorder;
}

void WinInit(int16_t mode, int16_t adapter)
{
    ConTextMode(mode);
    ConClrScr();
    // Read after the mode change, because the clipping in WinPutCells and WinOpen depends on the
    // new screen's size.
    ConGetTextInfo(&screenInfo);
    videoAdapter = adapter;
    cursorKind = CURSOR_NORMAL;
    curWindow = NULL;
}

void WinPutCells(int x, int y, const Cell *cells, int count)
{
    if (y < 1 || y > screenInfo.screenHeight || count <= 0)
        return;
    // Cells left of the screen are skipped in the source too, so the rest keep their columns: x =
    // -1 with 5 cells drops two and writes three from column 1.
    if (x < 1) {
        cells += 1 - x;
        count -= 1 - x;
        x = 1;
    }
    if (x + count - 1 > screenInfo.screenWidth)
        count = screenInfo.screenWidth - x + 1;
    // Catches rows lying wholly off either side, where the cuts above leave zero or a negative
    // count.
    if (count <= 0)
        return;
    ConPutText(x, y, x + count - 1, y, cells);
}

// Reads the rectangle from win->info, which must be filled first. Horizontal lines are drawn with
// their corners, and vertical lines then fill only the rows between them.
static void WinDrawBorder(Window *win, int16_t hBorder, int16_t vBorder, uint8_t borderAttr)
{
    win->hBorder = hBorder;
    win->vBorder = vBorder;
    win->borderAttr = borderAttr;
    const uint8_t *bc = borderChars[BorderIndex(hBorder, vBorder)];
    int left = win->info.left, top = win->info.top;
    int right = win->info.right, bottom = win->info.bottom;
    int w = right - left + 1, h = bottom - top + 1;
    Cell line[256];

    if (hBorder != BORDER_NONE) {
        line[0] = MakeCell(bc[2], borderAttr);
        for (int i = 1; i < w - 1; i++)
            line[i] = MakeCell(bc[0], borderAttr);
        line[w - 1] = MakeCell(bc[3], borderAttr);
        ConPutText(left, top, right, top, line);
        // The middle cells are the same in both lines, so only the corners are replaced. A window
        // one row high gets a single line.
        if (bottom != top) {
            line[0] = MakeCell(bc[4], borderAttr);
            line[w - 1] = MakeCell(bc[5], borderAttr);
            ConPutText(left, bottom, right, bottom, line);
        }
    }
    if (vBorder != BORDER_NONE) {
        // With horizontal lines, the columns leave out the first and last row to spare the
        // corners: height 10 gives 8 rows, height 2 gives none.
        int e = hBorder != BORDER_NONE ? 1 : 0;
        int n = h - 2 * e;
        if (n > 0) {
            for (int i = 0; i < n; i++)
                line[i] = MakeCell(bc[1], borderAttr);
            ConPutText(left, top + e, left, bottom - e, line);
            if (right != left)
                ConPutText(right, top + e, right, bottom - e, line);
        }
    }
}

Window *WinOpen(uint8_t x, uint8_t y, uint8_t width, uint8_t height, uint8_t attr,
                uint8_t save, int16_t hBorder, int16_t vBorder, uint8_t borderAttr)
{
    Window *tmp = (Window *)calloc(1, sizeof(Window));
    SPW_ASSERT(tmp != NULL, "windows", 117);

    int sw = screenInfo.screenWidth, sh = screenInfo.screenHeight;
    int wx = x == 0 ? 1 : x, wy = y == 0 ? 1 : y;
    int ww = width, wh = height;
    // A window that starts beyond the screen or has no size keeps one cell.
    if (wx > sw)
        wx = sw;
    if (wy > sh)
        wy = sh;
    // sw + 1 is the first column past the screen: x = 70 with width 20 on 80 columns is cut to 11,
    // covering 70 to 80.
    if (wx + ww > sw + 1)
        ww = sw - wx + 1;
    if (wy + wh > sh + 1)
        wh = sh - wy + 1;
    if (ww < 1)
        ww = 1;
    if (wh < 1)
        wh = 1;

    tmp->save = save;
    tmp->savedText = NULL;
    // The copy has to be taken before ConClrScr below wipes the cells, and uses the cut size,
    // which WinClose relies on when it writes them back.
    if (save == 1) {
        tmp->savedText = (Cell *)malloc(sizeof(Cell) * ww * wh);
        SPW_ASSERT(tmp->savedText != NULL, "windows", 131);
        ConGetText(wx, wy, wx + ww - 1, wy + wh - 1, tmp->savedText);
    }

    ConTextAttr(attr);
    ConWindow(wx, wy, wx + ww - 1, wy + wh - 1);
    ConClrScr();
    // Reads the rectangle and attribute back from the console, so it must follow ConTextAttr and
    // ConWindow and come before WinDrawBorder.
    ConGetTextInfo(&tmp->info);

    WinDrawBorder(tmp, hBorder, vBorder, borderAttr);
    return tmp;
}

void WinClose(Window *win, uint8_t restore)
{
    SPW_ASSERT(win != NULL, "windows", 158);
    const TextInfo &r = win->info;
    if (restore && win->save) {
        ConPutText(r.left, r.top, r.right, r.bottom, win->savedText);
    } else {
        // Narrowing the output window first confines the clear to the closed window's rectangle.
        ConWindow(r.left, r.top, r.right, r.bottom);
        ConTextAttr(r.normAttr);
        ConClrScr();
    }
    if (win->save)
        free(win->savedText);
    // A closed window is never current: screens that close their current
    // window and return would otherwise leave a dangling pointer behind.
    if (curWindow == win)
        curWindow = nullptr;
    free(win);
}

// Interior of a window (the whole screen for null).
static void WinInterior(const Window *win, int *l, int *t, int *r, int *b)
{
    if (win == NULL) {
        *l = 1;
        *t = 1;
        *r = screenInfo.screenWidth;
        *b = screenInfo.screenHeight;
        return;
    }
    *l = win->info.left;
    *t = win->info.top;
    *r = win->info.right;
    *b = win->info.bottom;
    // Vertical lines take one column on each side, horizontal lines one row at top and bottom:
    // columns 10 to 29 with vertical lines leave 11 to 28.
    if (win->vBorder != BORDER_NONE) {
        (*l)++;
        (*r)--;
    }
    if (win->hBorder != BORDER_NONE) {
        (*t)++;
        (*b)--;
    }
}

void WinSelect(Window *win)
{
    int l, t, r, b;
    WinInterior(win, &l, &t, &r, &b);
    ConWindow(l, t, r, b);
    ConTextAttr(win == NULL ? screenInfo.normAttr : win->info.attr);
    ConGotoXY(1, 1);
    curWindow = win;
}

Window *WinCurrent()
{
    return curWindow;
}

int16_t WinMakeCells(Cell *cells, int16_t n, ...)
{
    va_list ap;
    va_start(ap, n);
    int16_t len = 0;
    for (int16_t i = 0; i < n; i++) {
        // Both arguments of a pair are read before the null test, so a null text adds no cells and
        // the following pairs stay in step.
        uint8_t attr = (uint8_t)va_arg(ap, int);
        const uint8_t *text = va_arg(ap, const uint8_t *);
        if (text == NULL)
            continue;
        while (*text != 0)
            cells[len++] = MakeCell(*text++, attr);
    }
    va_end(ap);
    return len;
}

static void WinBorderText(Window *win, int row, int16_t align, const Cell *cells, int16_t count,
                          uint8_t brackets)
{
    int b = brackets ? 2 : 0;
    int left = win->info.left, right = win->info.right;
    int col;
    if (align == ALIGN_LEFT) {
        col = left + 1;
    } else {
        // right - left leaves out the right corner's column. With columns 10 to 29, 5 cells and
        // brackets, d = 19 - 5 - 2 = 12: right alignment starts at column 22 and ends at 28,
        // centring starts at 16.
        int d = (right - left) - count - b;
        // Rounds down for negative d as well, where plain division would round towards zero: d =
        // -3 gives -2. An overlong caption thus starts left of the window, and WinPutCells cuts it
        // only at the screen's edges.
        if (align == ALIGN_CENTER)
            d = d >= 0 ? d / 2 : -((-d + 1) / 2);
        col = left + d;
    }
    if (brackets && win->hBorder != BORDER_NONE) {
        int s = win->hBorder == BORDER_DOUBLE ? 1 : 2;
        Cell lb = MakeCell(captionBrackets[s][0], win->borderAttr);
        Cell rb = MakeCell(captionBrackets[s][1], win->borderAttr);
        WinPutCells(col, row, &lb, 1);
        // Steps past the left bracket, so the text fills col to col + count - 1 and the right
        // bracket follows it directly.
        col++;
        WinPutCells(col + count, row, &rb, 1);
    }
    WinPutCells(col, row, cells, count);
}

void WinTitle(Window *win, int16_t align, const Cell *cells, int16_t count, uint8_t brackets)
{
    WinBorderText(win, win->info.top, align, cells, count, brackets);
}

void WinFooter(Window *win, int16_t align, const Cell *cells, int16_t count, uint8_t brackets)
{
    WinBorderText(win, win->info.bottom, align, cells, count, brackets);
}

void WinCursor(int16_t kind)
{
    if (videoAdapter == ADAPTER_VGA) {
        ConSetCursorType(kind);
        return;
    }
    VidGetMode();
    // The shape is read only while the cursor is visible. Reading it when hidden would replace the
    // remembered lines with the hidden shape, and the cursor could not be shown again.
    if (cursorKind != CURSOR_HIDDEN)
        VidGetCursor(&cursorStart, &cursorEnd);
    cursorKind = kind;
    if (kind == CURSOR_HIDDEN)
        VidSetCursor((uint8_t)(cursorStart | 0x20), (uint8_t)(cursorStart | 0x20));
    else
        VidSetCursor(cursorStart, cursorEnd);
}

void WinCursorShape(uint8_t start, uint8_t end)
{
    cursorStart = start;
    cursorEnd = end;
    VidSetCursor(start, end);
}

void WinScroll(int16_t n)
{
    if (n == 0)
        return;
    int l, t, r, b;
    WinInterior(curWindow, &l, &t, &r, &b);
    int h = b - t + 1;
    ConTextAttr(curWindow == NULL ? screenInfo.normAttr : curWindow->info.attr);
    int m = n < 0 ? -n : n;
    // Nothing would remain to move, so the whole interior is blanked; below this point at least
    // one row survives the move.
    if (m >= h) {
        ConClrScr();
        return;
    }
    int first, last;
    // Interior rows 5 to 14 (h = 10) with n = 3: screen rows 8 to 14 move up to row 5, and window
    // rows 8 to 10 are blanked. With n = -3, rows 5 to 11 move down to row 8 and window rows 1 to
    // 3 are blanked.
    if (n > 0) {
        ConMoveText(l, t + m, r, b, l, t);
        first = h - m + 1;
        last = h;
    } else {
        ConMoveText(l, t, r, b - m, l, t + m);
        first = 1;
        last = m;
    }
    // These rows count from the top of the output window, unlike the screen rows given to
    // ConMoveText.
    for (int row = first; row <= last; row++) {
        ConGotoXY(1, row);
        ConClrEol();
    }
}
