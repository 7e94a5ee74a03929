// Scrolling lists: the ScrollList stack, the movement keys, row drawing
// and the text handles of unformatted lists.
#include "ui/scroll.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/assert.h"
#include "store/bigarray.h"
#include "ui/keys.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

// Drives scrolling lists and keeps the texts that unformatted lists refer to by handle. ScrollShow
// puts a ScrollList on top of the curScroll chain, has ScrollKey draw it, then runs the key loop
// until ScrollExitHandler stores a key. ScrollKey handles all later movement and redrawing;
// ScrollGoto and ScrollSetCount reach it with internal codes. The exit key and goto item are
// globals shared by nested lists.
ScrollList *curScroll = nullptr;
int16_t scrollExitKey = 0;
int32_t scrollGotoItem = 0;
const char scrollKeys[] = "/H/P/I/Q/G/O";

// --- text handles ------------------------------------------------------------

// Slot k holds the text of handle k + 1; freed slots are reused.
static std::vector<char *> textSlots;
// Holds handles, which are one above their slot index.
static std::vector<uint32_t> freeSlots;

uint32_t ScrollTextNew(const char *text, size_t len)
{
    char *p = (char *)malloc(len + 1);
    // No text has handle 0, so it can report failure; ScrollText shows it as an empty string.
    if (p == nullptr)
        return 0;
    if (len > 0)
        memcpy(p, text, len);
    p[len] = '\0';
    if (!freeSlots.empty()) {
        // The handle freed last is reused first, so one kept after ScrollTextFree may soon name a
        // different text.
        uint32_t h = freeSlots.back();
        freeSlots.pop_back();
        textSlots[h - 1] = p;
        return h;
    }
    textSlots.push_back(p);
    return (uint32_t)textSlots.size();
}

const char *ScrollText(uint32_t handle)
{
    if (handle == 0 || handle > textSlots.size() || textSlots[handle - 1] == nullptr)
        return "";
    return textSlots[handle - 1];
}

void ScrollTextFree(uint32_t handle)
{
    if (handle == 0 || handle > textSlots.size() || textSlots[handle - 1] == nullptr)
        return;
    free(textSlots[handle - 1]);
    // The null makes ScrollText return "" and a repeated free do nothing until the slot is reused.
    textSlots[handle - 1] = nullptr;
    freeSlots.push_back(handle);
}

// --- drawing -----------------------------------------------------------------

static void DrawRow(ScrollList *sl, int i)
{
    // Here i is a 0-based window row. ScrollKey may pass the row of an item that has scrolled out
    // of view, and the check below drops it.
    int item = sl->top + i;
    if (i < 0 || i >= sl->rows || item < 0 || item >= sl->itemCnt)
        return;
    uint8_t attr = (sl->bar && item == sl->current) ? sl->barAttr : sl->info.attr;
    uint32_t value = BaLongGet(sl->items, item);
    std::string text;
    if (sl->format != nullptr) {
        char buf[SCROLL_FORMAT_LEN];
        // A formatter that writes nothing yields an empty row, and the zero stored after the call
        // ends a text that fills the buffer.
        buf[0] = '\0';
        sl->format((int32_t)value, buf, SCROLL_FORMAT_LEN);
        buf[SCROLL_FORMAT_LEN - 1] = '\0';
        text = buf;
    } else {
        text = ScrollText(value);
    }
    int width = sl->cols - 2;
    if (width < 0)
        width = 0;
    // With 20 columns the text area is 18: a text of 19 keeps 15 characters plus "...". With 4
    // columns nothing is kept and the dots themselves are cut to 2.
    if ((int)text.size() + 2 > sl->cols) {
        int keep = sl->cols - 5;
        text.resize(keep > 0 ? (size_t)keep : 0);
        text += "...";
        if ((int)text.size() > width)
            text.resize((size_t)width);
    } else {
        text.resize((size_t)width, ' ');
    }
    // WinPrintf writes in the console's current attribute, so this must come first. Starting at
    // column 2 leaves the window's outer columns untouched.
    ConTextAttr(attr);
    WinPrintf(2, (int16_t)(i + 1), "%s", text.c_str());
}

static void BlankRows(ScrollList *sl)
{
    int width = sl->cols - 2;
    if (width <= 0)
        return;
    std::vector<Cell> cells((size_t)width, (Cell)(' ' | (sl->info.attr << 8)));
    // This is the first window row below the last item: 3 items from top 0 in 10 rows blank rows 3
    // to 9.
    int first = sl->itemCnt - sl->top;
    if (first < 0)
        first = 0;
    for (int r = first; r < sl->rows; r++) {
        int x = sl->info.left + 1, y = sl->info.top + r;
        ConPutText(x, y, x + width - 1, y, cells.data());
    }
}

static void ShiftRows(ScrollList *sl, int dir)
{
    // These are the same columns that DrawRow fills. The row left uncovered by the move still
    // shows old text until the caller draws it.
    int l = sl->info.left + 1, r = sl->info.left + sl->cols - 2;
    int t = sl->info.top, b = sl->info.top + sl->rows - 1;
    if (sl->rows < 2 || r < l)
        return;
    if (dir > 0)
        ConMoveText(l, t + 1, r, b, l, t);
    else
        ConMoveText(l, t, r, b - 1, l, t + 1);
}

// --- keys --------------------------------------------------------------------

static void Recount(ScrollList *sl)
{
    // Top is first pulled back to fill the last page, then raised to 0 for a list shorter than the
    // window. If 50 items shrink to 12 with 10 rows, top 30 becomes 2 and current 35 becomes 11.
    if (sl->top + sl->rows > sl->itemCnt)
        sl->top = (int32_t)(sl->itemCnt - sl->rows);
    if (sl->top < 0)
        sl->top = 0;
    if (sl->bar) {
        if (sl->current >= sl->top + sl->rows)
            sl->current = (int32_t)(sl->top + sl->rows - 1);
        if (sl->current >= sl->itemCnt)
            sl->current = (int32_t)(sl->itemCnt - 1);
    }
}

void ScrollKey(int16_t key)
{
    ScrollList *sl = curScroll;
    if (sl == nullptr)
        return;
    // Another window may be current when the key arrives, and DrawRow writes relative to the
    // current one.
    WinSelect(sl->window);
    int oldCurrent = sl->current, oldTop = sl->top;
    bool internal = false;
    int cnt = sl->itemCnt, rows = sl->rows;
    int cur = sl->current, top = sl->top;
    // An empty list has no item to move to: its bar stays where it is.
    if (cnt <= 0 && (key == KEY_HOME || key == KEY_END || key == KEY_UP || key == KEY_DOWN || key == KEY_PGUP
                     || key == KEY_PGDN))
        return;

    switch (key) {
    case SCROLL_CENTER:
        // Item 40 in 10 rows gives top 35; Recount corrects the result near either end of the
        // list.
        sl->top = (int32_t)(scrollGotoItem - rows / 2);
        sl->current = scrollGotoItem;
        Recount(sl);
        internal = true;
        break;
    case SCROLL_RECOUNT:
        Recount(sl);
        internal = true;
        break;
    case SCROLL_REDRAW:
        internal = true;
        break;
    case KEY_HOME:
        sl->current = 0;
        sl->top = 0;
        break;
    case KEY_END:
        top = cnt - rows;
        sl->top = (int32_t)(top < 0 ? 0 : top);
        sl->current = (int32_t)(cnt - 1);
        break;
    case KEY_UP:
        // With a bar, the list scrolls only when the bar would leave the window; without one, each
        // key press scrolls it directly.
        if (sl->bar) {
            if (cur > 0)
                cur--;
            if (cur < top)
                top--;
        } else if (top > 0) {
            top--;
        }
        sl->current = (int32_t)cur;
        sl->top = (int32_t)(top < 0 ? 0 : top);
        break;
    case KEY_DOWN:
        if (sl->bar) {
            if (cur < cnt - 1) // an empty list has nothing to move to
                cur++;
            if (cur >= top + rows)
                top++;
        } else if (top + rows < cnt) {
            top++;
        }
        sl->current = (int32_t)cur;
        sl->top = (int32_t)top;
        break;
    case KEY_PGUP:
        cur -= rows;
        top -= rows;
        sl->current = (int32_t)(cur < 0 ? 0 : cur);
        sl->top = (int32_t)(top < 0 ? 0 : top);
        break;
    case KEY_PGDN:
        // Bar and top move by the same page, so the bar keeps its window row until an end is
        // reached. With 25 items, 10 rows, top 0 and current 3, the steps are 10 and 13, then 15
        // and 23, then 15 and 24.
        cur += rows;
        if (cur > cnt - 1)
            cur = cnt - 1;
        top += rows;
        if (top + rows > cnt)
            top = cnt - rows;
        if (top < 0)
            top = 0;
        sl->current = (int32_t)cur;
        sl->top = (int32_t)top;
        break;
    default:
        return;
    }

    int moved = sl->top - oldTop;
    bool drewRows = false;
    // A move by one row shifts the text already on screen and draws only the uncovered row; larger
    // moves and the internal codes redraw every row.
    if (internal || moved > 1 || moved < -1) {
        for (int i = 0; i < sl->rows; i++)
            DrawRow(sl, i);
        drewRows = true;
    } else if (moved == 1) {
        ShiftRows(sl, 1);
        DrawRow(sl, sl->rows - 1);
        drewRows = true;
    } else if (moved == -1) {
        ShiftRows(sl, -1);
        DrawRow(sl, 0);
        drewRows = true;
    }
    if (drewRows)
        BlankRows(sl);

    if (sl->bar && sl->current != oldCurrent) {
        // The old row may have been shifted with its bar colour still on it. Moving from item 9 to
        // 10 in 10 rows makes top 1, so item 9 is repainted at row 8.
        DrawRow(sl, oldCurrent - sl->top);
        DrawRow(sl, sl->current - sl->top);
        if (sl->onMove != nullptr)
            sl->onMove(sl->current);
    }
}

void ScrollExitHandler(int16_t key) { scrollExitKey = key; }

void ScrollGoto(int32_t item)
{
    if (curScroll == nullptr)
        return;
    scrollGotoItem = item;
    ScrollKey(SCROLL_CENTER);
}

void ScrollSetCount(int32_t count)
{
    if (curScroll == nullptr)
        return;
    curScroll->itemCnt = count;
    ScrollKey(SCROLL_RECOUNT);
}

int16_t ScrollShow(Window *window, int32_t count, BigArray *items, ScrollFormatFunc format,
                   int32_t *top, uint8_t displayOnly, uint8_t bar, uint8_t barAttr,
                   int32_t current, ScrollMoveFunc onMove, const char *exitKeys)
{
    ScrollList *sl = (ScrollList *)calloc(1, sizeof(ScrollList));
    if (sl == nullptr)
        OutOfMemory("scroll", 118);
    // The list must be current before the first ScrollKey call, which acts only on curScroll.
    sl->prev = curScroll;
    curScroll = sl;

    sl->window = window;
    WinSelect(window);
    // WinSelect comes first so that the rows and columns are measured from this window.
    ConGetTextInfo(&sl->info);
    sl->rows = (int16_t)(sl->info.bottom - sl->info.top + 1);
    sl->cols = (int16_t)(sl->info.right - sl->info.left + 1);
    sl->itemCnt = count;
    sl->top = top != nullptr ? *top : 0;
    sl->items = items;
    sl->format = format;
    sl->bar = bar;
    sl->barAttr = barAttr;
    sl->current = current;
    sl->onMove = onMove;

    if (bar) {
        if (sl->current >= sl->itemCnt)
            sl->current = (int32_t)(sl->itemCnt - 1);
        if (sl->current < 0)
            sl->current = 0;
        // An item out of view goes to the top row, then the limits below fill the last page:
        // current 25 of 30 in 10 rows gives top 25, then 20.
        if (sl->current < sl->top || sl->current >= sl->top + sl->rows)
            sl->top = sl->current;
    }
    if (sl->top + sl->rows > sl->itemCnt)
        sl->top = (int32_t)(sl->itemCnt - sl->rows);
    if (sl->top < 0)
        sl->top = 0;

    scrollExitKey = 0;
    // This leaves current unchanged, so onMove is not called for the item the list opens on.
    ScrollKey(SCROLL_REDRAW);

    if (!displayOnly) {
        KeyHandler *saved = KeySave();
        if (exitKeys != nullptr)
            KeyBind(exitKeys, ScrollExitHandler);
        // Bound after the exit keys, so a movement key also named in exitKeys still moves the
        // list.
        KeyBind(scrollKeys, ScrollKey);
        while (scrollExitKey == 0)
            KeyProcess(1);
        // The list stays on screen after the return, so it is drawn once more without its bar.
        sl->bar = 0;
        ScrollKey(SCROLL_REDRAW);
        KeyRestore(saved);
    }

    if (top != nullptr)
        *top = sl->top;
    curScroll = sl->prev;
    free(sl);
    int16_t key = scrollExitKey;
    // An outer list's loop tests the same variable; left set, it would end that list too.
    scrollExitKey = 0;
    return key;
}
