// Pop-up menus.
//
// MenuOpen draws a framed list of items (saving the screen under it), picks
// one hot letter per item (its first character that is not a blank and not,
// ignoring ASCII case, an earlier item's hot letter), saves the whole key
// table and binds the menu's keys over it: Enter, Esc, Home, Up, End, Down
// and the hot letters in both cases. All other bindings stay live. A pick
// (Enter, a hot letter) or Esc calls onPick with the item number (1-based)
// or 0; the callback must call MenuClose, which puts back the screen, the
// previous window, the cursor position and the key table of the open.
// Menus nest: curMenu is the innermost open one.
#ifndef SPW_UI_MENUS_H
#define SPW_UI_MENUS_H

#include <cstdint>

#include "ui/keys.h"
#include "ui/windows.h"

typedef void (*MenuPickFunc)(int16_t item);

struct Menu {
    uint8_t savedX, savedY;   // cursor, relative to prevWindow, at open
    Menu *prev;               // menu current before this one
    KeyHandler *savedKeys;    // key table at open
    Window *prevWindow;       // window current before the menu opened
    Window *window;           // the menu's own window
    uint8_t left;             // screen column of the first interior column
    uint8_t top;              // screen row of item 1
    uint8_t itemCnt;
    const char *const *items; // owned by the caller
    char *hotKeys;            // upper-case hot letters in item order; ' ' = none
    uint8_t width;            // interior width: longest item + 2
    uint8_t current;          // item under the bar, 1-based; 0 before the first
    uint8_t normalAttr, hotAttr, selectAttr;
    MenuPickFunc onPick;
};

extern Menu *curMenu;

// Opens a menu with its box's top-left corner at screen column x, row y
// (moved left or up to fit the screen), the bar on item initial (0 or out
// of range: 1). The caller then runs KeyProcess(1) until onPick has run.
void MenuOpen(uint8_t x, uint8_t y, uint8_t itemCnt, const char *const *items, uint8_t initial,
              uint8_t normalAttr, uint8_t hotAttr, uint8_t selectAttr, MenuPickFunc onPick);
// Closes the innermost open menu; nothing when none is open.
void MenuClose();

#endif
