// The Arrange Songs On Tape screen: the tape lines of side A and side B, the
// two title lines, the layout of the selection list on the tape, and the
// function keys that shuffle (F2), optimize (F3), print the insert card
// (F4), cut, paste and insert tape lines (F5, F6, F7) and keep the tape as an
// album (F8).
//
// The tape-line data lives for the whole run. After a layout, side A's song
// lines show selectList entries sideStart[0] .. sideStart[1] - 1 from the top,
// side B's sideStart[1] .. sideStart[2] - 1. Nothing here reads selectList at
// or past selectCnt. After a refused layout the lines may show an older
// selection: until a layout succeeds, every song line acts as the text it
// shows for the insert card and the line edits (a cut takes no song out of
// the selection, and the rebalance moves no line).
//
// The clipboard of cut lines is a stack (last cut, first pasted) that lives
// across visits until ArrangeClearTape. Cutting a song line takes its song
// out of the selection list; pasting puts it back at the index that matches
// the line's new place. A pasted song line whose song left the database
// meanwhile (its album was deleted or edited), or which is selected again
// already, comes back as a text line with its text; while all SELECT_SLOTS
// entries are taken a song line is not pasted and stays on the clipboard.
#ifndef SPW_ARRANGE_ARRANGE_H
#define SPW_ARRANGE_ARRANGE_H

#include <cstdint>

#include "db/records.h"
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

// One cut line.
struct ClipNode {
    int16_t state;   // lineState when cut
    char text[80];   // the line's text
    HSong song;      // song line: the song taken out of the selection list
    char songTitle[TITLE_SIZE]; // and its title and time then, so a paste
    int16_t songTime;           // can tell a reused handle from the song
    ClipNode *next;  // the node below
};
extern ClipNode *clipboard; // top of the stack, null when empty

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

// Pushes the line of field (a tape-line field) onto the clipboard and removes
// it from its side, the lines below moving up; null pushes an empty text line.
void ClipCut(Field *field);
// Pops the top node into the line of field, the lines from there moving down
// (the side's last line is lost). Nothing when the clipboard is empty or the
// top is a song line and the selection list is full; returns 1 when pasted.
int ClipPaste(Field *field);
// Moves whole lines across the end of side A by the capacity of a side, lays
// out, redraws and restarts the tape form; w is ArrangeSyncLines' window.
void ArrangeRebalance(Window *w);

// Key handlers (the key is ignored). F5 to F7 act only in the tape form.
void ArrangeRandomKey(int16_t key);
void ArrangeOptimize(int16_t key);
void PrintInsert(int16_t key);
void ArrangeCutKey(int16_t key);
void ArrangePasteKey(int16_t key);
void ArrangeInsertKey(int16_t key);
void SaveTapeAsAlbum(int16_t key);

#endif
