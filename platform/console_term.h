// Between the console model (console.cpp) and its ncursesw terminal back end
// (console_term.cpp). Nothing outside platform/ calls these.
//
// The model owns the cells and the console state; the back end only presents
// them and reads keys. TermRefresh draws what changed since the last call.
#ifndef SPW_PLATFORM_CONSOLE_TERM_H
#define SPW_PLATFORM_CONSOLE_TERM_H

#include "platform/console.h"

#include <string>
#include <vector>

// --- provided by the model -----------------------------------------------

// The 80x25 cells, row after row.
const Cell *ConModelCells();
// Absolute cursor position (1-based) and its look.
void ConModelCursor(int *x, int *y);
// True when the cursor shape is a tall block (solid cursor).
bool ConCursorSolid();

// --- provided by the terminal back end -----------------------------------

// Starts curses (idempotent); false when the terminal cannot be used.
bool TermStart();
// After a failed TermStart: one line saying why.
const char *TermStartError();
// Ends curses and restores the terminal (idempotent).
void TermLeave();
bool TermIsUp();
// Presents the model: draws the changed cells, places and shows the cursor.
void TermRefresh();
// Reads one key code (0-255, or 0x100 + scan code). With wait 0 returns -1
// when no key is waiting.
int TermReadKey(int wait);
// Number of colours the terminal offers (0 when it has none).
int TermColours();
// The notice shown on a terminal smaller than 80x25, laid out for one of
// cols x rows: at most rows lines of at most cols characters, wrapped at
// spaces, in shorter forms where the full wording does not fit.
std::vector<std::string> TermNoticeLines(int cols, int rows);

#endif
