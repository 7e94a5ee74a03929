// Text windows on the 80x25 screen.
//
// WinOpen opens a window (outer rectangle, border included) with optional
// double or single lines for the horizontal and the vertical edges and an
// optional saved copy of the text under it; WinClose puts that text back
// (or clears the rectangle to the screen's normal attribute) and frees the
// window. Windows are closed in the reverse order of opening; there is no
// window list. WinSelect makes a window current: console output then goes
// to its interior in its attribute. Placement that reaches outside the
// screen is cut at the screen's edges; nothing is ever written outside it.
//
// WinInit runs once at start-up, before any window opens.
#ifndef SPW_UI_WINDOWS_H
#define SPW_UI_WINDOWS_H

#include <cstdint>

#include "platform/console.h" // Cell, TextInfo, TEXT_MODE_*, ADAPTER_*

enum {
    BORDER_NONE = 0,
    BORDER_DOUBLE = 1,
    BORDER_SINGLE = 2,
};

enum {
    CURSOR_HIDDEN = 0,
    CURSOR_SOLID = 1,
    CURSOR_NORMAL = 2,
};

enum {
    ALIGN_LEFT = 0,
    ALIGN_CENTER = 1,
    ALIGN_RIGHT = 2,
};

struct Window {
    TextInfo info;      // outer rectangle; attr = window attribute, normAttr = screen's
    int16_t hBorder;    // style of the top and bottom lines
    int16_t vBorder;    // style of the left and right columns
    uint8_t borderAttr; // border characters and caption brackets
    uint8_t save;       // 1: savedText holds the cells under the window
    Cell *savedText;    // width x height cells, row by row (save == 1 only)
};

// Current window (null = the whole screen) and the whole screen's TextInfo.
extern Window *curWindow;
extern TextInfo screenInfo;

// Sets the text mode, clears the screen, records screenInfo and the adapter.
void WinInit(int16_t mode, int16_t adapter);

// Opens a window with its top-left corner at screen column x, row y (a 0
// becomes 1; width and height are cut so the window ends on the screen).
// Does not make it current, but leaves the console's output window and
// attribute on its outer rectangle.
Window *WinOpen(uint8_t x, uint8_t y, uint8_t width, uint8_t height, uint8_t attr,
                uint8_t save, int16_t hBorder, int16_t vBorder, uint8_t borderAttr);
// Closes and frees win (must not be null). When win is current, the whole
// screen becomes current in name (curWindow null); the console keeps its
// output window until the next WinSelect.
void WinClose(Window *win, uint8_t restore);
// Makes win current (null: the whole screen in the normal attribute); the
// cursor goes to the top-left corner of the new output window.
void WinSelect(Window *win);
Window *WinCurrent();

// Builds a Cell string from n pairs (int attr, const char *text) and
// returns its length. The caller provides a buffer large enough.
int16_t WinMakeCells(Cell *cells, int16_t n, ...);

// Puts count cells into the top (WinTitle) or bottom (WinFooter) border
// line of win, aligned by align, between T-piece brackets when brackets is
// non-zero and the window has horizontal lines.
void WinTitle(Window *win, int16_t align, const Cell *cells, int16_t count, uint8_t brackets);
void WinFooter(Window *win, int16_t align, const Cell *cells, int16_t count, uint8_t brackets);

// Writes count cells as one row starting at screen column x, row y, cut at
// the screen's edges.
void WinPutCells(int x, int y, const Cell *cells, int count);

// Hides or shows the cursor (CURSOR_HIDDEN, CURSOR_SOLID, CURSOR_NORMAL).
void WinCursor(int16_t kind);
// Remembers and sets the cursor's scan lines.
void WinCursorShape(uint8_t start, uint8_t end);

// Scrolls the current window's interior n lines up (n > 0) or -n down
// (n < 0), blanking the freed lines in the window's attribute. The console's
// output window must be the interior, as WinSelect leaves it.
void WinScroll(int16_t n);

#endif
