// Scrolling lists: a list of 32-bit items shown one per row in a window's
// interior, optionally with a highlight bar, moved with Up, Down, PgUp,
// PgDn, Home and End until one of the caller's exit keys is pressed.
//
// Items come from a 4-byte BigArray: either values (record handles) that
// the caller's format function turns into text, or, with no format
// function, text handles made by ScrollTextNew (an item is always 32 bits,
// never an address). Lists nest: each ScrollShow pushes a ScrollList and
// saves the key table around its key loop; keys bound before the call stay
// live, and their handlers may call ScrollGoto and ScrollSetCount.
#ifndef SPW_UI_SCROLL_H
#define SPW_UI_SCROLL_H

#include <cstddef>
#include <cstdint>

#include "platform/console.h"

struct Window;
struct BigArray;

// Writes the row text of item into buf: at most len - 1 characters and a
// terminator.
typedef void (*ScrollFormatFunc)(int32_t item, char *buf, int16_t len);
// Called with the new current item after the bar has moved.
typedef void (*ScrollMoveFunc)(int32_t current);

struct ScrollList {
    Window *window;
    TextInfo info;     // the window's interior; attr is the ordinary row colour
    int32_t top;       // item on the first row
    int32_t itemCnt;
    int32_t current;   // item under the bar
    int16_t rows;
    int16_t cols;
    BigArray *items;
    ScrollFormatFunc format; // null: items are text handles
    uint8_t bar;
    uint8_t barAttr;
    ScrollMoveFunc onMove;
    ScrollList *prev;
};

// Internal codes of ScrollKey besides the movement keys.
enum {
    SCROLL_REDRAW = 0,
    SCROLL_RECOUNT = 1,
    SCROLL_CENTER = 2,
};

// Size of the buffer handed to a format function.
enum { SCROLL_FORMAT_LEN = 100 };

extern ScrollList *curScroll;  // active list, null when none
extern int16_t scrollExitKey;  // exit key pressed in the active list, 0 while none
extern int32_t scrollGotoItem; // item SCROLL_CENTER moves to
extern const char scrollKeys[]; // Up, Down, PgUp, PgDn, Home, End

// Shows the list; *top is the first item to show and, on return, the first
// item shown. Returns the exit key, or 0 at once when displayOnly.
int16_t ScrollShow(Window *window, int32_t count, BigArray *items, ScrollFormatFunc format,
                   int32_t *top, uint8_t displayOnly, uint8_t bar, uint8_t barAttr,
                   int32_t current, ScrollMoveFunc onMove, const char *exitKeys);
void ScrollGoto(int32_t item);     // bar to item, centred (active list)
void ScrollSetCount(int32_t count); // new item count, clamped and redrawn (active list)
void ScrollKey(int16_t key);
void ScrollExitHandler(int16_t key);

// Texts of unformatted lists, behind 32-bit handles (never 0). ScrollTextNew
// copies len bytes and adds a terminator; it returns 0 when memory runs out.
uint32_t ScrollTextNew(const char *text, size_t len);
const char *ScrollText(uint32_t handle); // "" for an unknown handle
void ScrollTextFree(uint32_t handle);

#endif
