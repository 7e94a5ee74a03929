// Pop-up menus with automatic hot letters.
#include "ui/menus.h"

#include <cstdlib>
#include <cstring>

#include "platform/assert.h"
#include "platform/console.h"

// Runs pop-up menus on top of the global key table. MenuOpen stores the current cursor, window and
// key table in a new Menu, draws the items and binds MenuKey, which moves the bar or calls onPick.
// MenuClose undoes this and makes the previous menu current again. Key handlers receive only a key
// code, so MenuKey finds its menu through curMenu.
Menu *curMenu = NULL;

static const char NO_HOT_KEY = ' ';

static uint8_t AsciiUpper(uint8_t c)
{
    return (c >= 'a' && c <= 'z') ? (uint8_t)(c - 'a' + 'A') : c;
}

static uint8_t AsciiLower(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') ? (uint8_t)(c - 'A' + 'a') : c;
}

// Index of the hot letter in item k (0-based), or -1.
static int MenuHotIndex(const Menu *m, int k)
{
    if (m->hotKeys[k] == NO_HOT_KEY)
        return -1;
    const uint8_t *text = (const uint8_t *)m->items[k];
    for (int i = 0; text[i] != 0; i++)
        if (AsciiUpper(text[i]) == (uint8_t)m->hotKeys[k])
            return i;
    return -1;
}

// Row of item (1-based) as cells: a blank, the text, blanks to width.
static void MenuDrawRow(const Menu *m, int item, bool bar)
{
    // The width is a uint8_t, so 256 cells hold a row of any menu.
    Cell row[256];
    const uint8_t *text = (const uint8_t *)m->items[item - 1];
    int hot = bar ? -1 : MenuHotIndex(m, item - 1);
    uint8_t attr = bar ? m->selectAttr : m->normalAttr;
    int n = 0;
    row[n++] = (Cell)(' ' | (attr << 8));
    for (int i = 0; text[i] != 0 && n < m->width; i++)
        row[n++] = (Cell)(text[i] | ((i == hot ? m->hotAttr : attr) << 8));
    while (n < m->width)
        row[n++] = (Cell)(' ' | (attr << 8));
    WinPutCells(m->left, m->top + item - 1, row, n);
}

static void MenuHighlight(Menu *m, int item)
{
    if (item < 1 || item > m->itemCnt)
        return;
    // A current of 0 means no bar has been drawn yet, so there is no old row to repaint.
    if (m->current != 0)
        MenuDrawRow(m, m->current, false);
    m->current = (uint8_t)item;
    MenuDrawRow(m, item, true);
}

static void MenuKey(int16_t key)
{
    Menu *m = curMenu;
    if (m == NULL)
        return;
    switch (key) {
    case KEY_UP:
        MenuHighlight(m, m->current > 1 ? m->current - 1 : m->itemCnt);
        return;
    case KEY_DOWN:
        MenuHighlight(m, m->current < m->itemCnt ? m->current + 1 : 1);
        return;
    case KEY_HOME:
        MenuHighlight(m, 1);
        return;
    case KEY_END:
        MenuHighlight(m, m->itemCnt);
        return;
    case KEY_ENTER:
        // The callback closes the menu, which frees m, so m must not be used after this call.
        m->onPick(m->current);
        return;
    case KEY_ESC:
        m->onPick(0);
        return;
    }
    // A blank marks an item without a hot letter; let through, the space key would pick the first
    // such item.
    if (key < 0 || key > 255 || key == NO_HOT_KEY)
        return;
    uint8_t up = AsciiUpper((uint8_t)key);
    for (int k = 0; k < m->itemCnt; k++) {
        if ((uint8_t)m->hotKeys[k] == up) {
            m->onPick((int16_t)(k + 1));
            return;
        }
    }
}

void MenuOpen(uint8_t x, uint8_t y, uint8_t itemCnt, const char *const *items, uint8_t initial,
              uint8_t normalAttr, uint8_t hotAttr, uint8_t selectAttr, MenuPickFunc onPick)
{
    size_t longest = 0;
    for (int k = 0; k < itemCnt; k++) {
        size_t len = strlen(items[k]);
        if (len > longest)
            longest = len;
    }
    if (longest > 76)
        longest = 76; // the box never grows wider than the screen
    // A longest item of 76 gives an interior of 78, with a blank on each side, and a box of 80.
    int width = (int)longest + 2;
    int boxW = width + 2, boxH = itemCnt + 2;
    if (initial == 0 || initial > itemCnt)
        initial = 1;

    int sw = screenInfo.screenWidth, sh = screenInfo.screenHeight;
    int bx = x, by = y;
    if (bx + boxW > sw)
        bx = sw - boxW;
    if (by + boxH > sh)
        by = sh - boxH;
    // This comes last so that the top-left corner wins: an 80-wide box at x 10 on an 80-column
    // screen first moves to 0, then to 1.
    if (bx < 1)
        bx = 1;
    if (by < 1)
        by = 1;

    Menu *m = (Menu *)calloc(1, sizeof(Menu));
    SPW_ASSERT(m != NULL, "menus", 266);
    // The cursor, window and keys must be read before WinOpen, WinSelect and the bindings below
    // change them.
    m->savedX = (uint8_t)ConWhereX();
    m->savedY = (uint8_t)ConWhereY();
    m->prev = curMenu;
    m->prevWindow = WinCurrent();
    m->savedKeys = KeySave();
    m->hotKeys = (char *)malloc((size_t)itemCnt + 1);
    SPW_ASSERT(m->hotKeys != NULL, "menus", 272);

    m->window = WinOpen((uint8_t)bx, (uint8_t)by, (uint8_t)boxW, (uint8_t)boxH, normalAttr, 1,
                        BORDER_SINGLE, BORDER_SINGLE, normalAttr);
    m->left = (uint8_t)(bx + 1);
    m->top = (uint8_t)(by + 1);
    m->itemCnt = itemCnt;
    m->items = items;
    m->width = (uint8_t)width;
    m->current = 0;
    m->normalAttr = normalAttr;
    m->hotAttr = hotAttr;
    m->selectAttr = selectAttr;
    m->onPick = onPick;

    WinSelect(m->window);
    curMenu = m;

    for (int k = 0; k < itemCnt; k++) {
        m->hotKeys[k] = NO_HOT_KEY;
        const uint8_t *text = (const uint8_t *)items[k];
        for (int i = 0; text[i] != 0; i++) {
            uint8_t up = AsciiUpper(text[i]);
            // Only the first k entries are searched, which are the letters of earlier items.
            // "Save" then "Sort" get S and O; an item with no free character keeps the blank.
            if (text[i] == ' ' || memchr(m->hotKeys, up, (size_t)k) != NULL)
                continue;
            m->hotKeys[k] = (char)up;
            keyTable[up] = MenuKey;
            keyTable[AsciiLower(text[i])] = MenuKey;
            break;
        }
        m->hotKeys[k + 1] = 0;
        MenuDrawRow(m, k + 1, false);
    }
    m->hotKeys[itemCnt] = 0;

    MenuHighlight(m, initial);
    // The letters are scan codes: G is 0x47, so "/G" is 0x147, Home; H, O and P give Up, End and
    // Down.
    KeyBind("\r\x1b/G/H/O/P", MenuKey);
}

void MenuClose()
{
    Menu *m = curMenu;
    if (m == NULL)
        return;
    WinClose(m->window, 1);
    // The saved cursor is relative to this window, so the window is selected before the cursor is
    // moved.
    WinSelect(m->prevWindow);
    ConGotoXY(m->savedX, m->savedY);
    // KeyRestore also frees savedKeys, so it needs no free below.
    KeyRestore(m->savedKeys);
    curMenu = m->prev;
    free(m->hotKeys);
    free(m);
}
