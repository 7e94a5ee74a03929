// Select Songs screen and the selection list (placeholder until it lands).
#ifndef SPW_SELECT_SELECT_H
#define SPW_SELECT_SELECT_H

void SelectSongs();
void SelectClear();

#endif
