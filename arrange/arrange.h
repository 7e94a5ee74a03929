// The Arrange Songs On Tape screen: the tape lines of side A and side B, the
// two title lines, the layout of the selection list on the tape, and the
// function keys that shuffle (F2), optimize (F3) and print the insert card
// (F4).
//
// The tape-line data lives for the whole run. After a layout, side A's song
// lines show selectList entries sideStart[0] .. sideStart[1] - 1 from the top,
// side B's sideStart[1] .. sideStart[2] - 1. Nothing here reads selectList at
// or past selectCnt: after a refused layout, song lines that name no entry any
// more act as text lines.
#ifndef SPW_ARRANGE_ARRANGE_H
#define SPW_ARRANGE_ARRANGE_H

#include <cstdint>

#include "ui/forms.h"

struct Window;

enum {
    TAPE_ROWS = 64,
    TAPE_TEXT_LEN = 40,
    TAPE_LINE_WIDTH = 36,
    TITLE_LINE_LEN = 62,
    LINE_EMPTY = 0,
    LINE_SONG = 1,
    LINE_TEXT = 2,
};

extern int16_t lineState[TAPE_ROWS][2];
extern char lineText[TAPE_ROWS][2][TAPE_TEXT_LEN + 1];
extern Field tapeFields[TAPE_ROWS][2];
extern int16_t sideStart[3];
extern char titleLine1[TITLE_LINE_LEN + 1];
extern char titleLine2[TITLE_LINE_LEN + 1];
extern Form titleForm, tapeForm;
extern Form *arrangeForms[2];
extern int16_t activeForm; // 0 title form, 1 tape form
extern uint8_t formEnded;
extern Window *titleWin, *tapeWin, *sideHeaderWin[2];

// The screen; returns on Esc. Called by the main menu.
void ArrangeSongs();
// Empties every tape line (and the clipboard of cut lines); the title lines,
// sideStart and the fields' types stay.
void ArrangeClearTape();
// FormExitFunc of both forms.
void ArrangeFormDone();
// Ends the running form, stores the field being edited and recomputes the
// kinds of all tape lines; returns the window that was current.
Window *ArrangeSyncLines();
// Lays the selection list out on the two sides; refuses with an error box
// and changes nothing when a selected song has no time.
void ArrangeLayout();
// Shuffles selectList entries 0 .. selectCnt - 1.
void ArrangeShuffle();

// Key handlers (the key is ignored).
void ArrangeRandomKey(int16_t key);
void ArrangeOptimize(int16_t key);
void PrintInsert(int16_t key);

#endif
