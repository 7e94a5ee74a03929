// Message boxes, the screen-state stack and two text helpers.
//
// The boxes open centred at screen row 10 over whatever is there, in the
// colours of screenAttrs, and read the keyboard directly (not through the
// key table): no bound handler runs while a box waits, only F1 opens the
// help viewer. Texts that would not fit on the screen are cut.
//   MsgError, MsgError2: wait for any ordinary key (consumed).
//   MsgYesNo: waits for Y or N (either case), returns 'Y' or 'N'.
//   MsgInfo: busy box; returns at once with the box still shown and the
//     caller's window, cursor and attribute current; the caller closes it
//     with WinClose(win, 1).
//
// The screen-state stack saves the current window, cursor position and
// text attribute (WIN_STATE_DEPTH entries; overflow and a pop of an empty
// stack are assertion failures).
#ifndef SPW_UI_MSGBOX_H
#define SPW_UI_MSGBOX_H

#include <cstdint>

#include "ui/windows.h"

enum {
    WIN_STATE_DEPTH = 20,
};

enum {
    CAPTION_BOTTOM = 0,
    CAPTION_TOP = 1,
};

struct WinState {
    Window *window; // current window at the push (null = whole screen)
    int16_t x, y;   // cursor, relative to that window
    uint8_t attr;   // console text attribute
};

extern WinState winStateStack[WIN_STATE_DEPTH];
extern int16_t winStateCnt;

void WinPushState();
void WinPopState();

void MsgError(const char *msg);
void MsgError2(const char *msg1, const char *msg2);
// MsgError with the failed file step (FileErrorText) as its second line,
// when one was noted, and note (when given) as the line after it.
void MsgFileError(const char *msg, const char *note = NULL);
// MsgError2 naming the printer's destination on its first line and why
// printing failed on its second (printerError).
void MsgPrinterError();
char MsgYesNo(const char *msg1, const char *msg2); // msg2 may be null
Window *MsgInfo(const char *msg);

// Puts text (at most 80 characters, in attr) into the top border of win
// when top is non-zero (CAPTION_TOP), else into its bottom border.
void WinCaption(Window *win, uint8_t top, int16_t align, uint8_t attr, const char *text, uint8_t brackets);

// Formats at most 79 characters and writes them in the console's current
// attribute as one row at column col, row row of the current output window
// (1-based). The cursor does not move; the text is cut at the screen edge.
void WinPrintf(int16_t col, int16_t row, const char *fmt, ...) __attribute__((format(printf, 3, 4)));

#endif
