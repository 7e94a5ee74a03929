// The Database Functions screen: a full-screen frame with a five-item menu
// leading to the merge prompt, the dBASE export, Define Fields and the
// report screen, shown again after each tool until Esc or "Quit To Main
// Menu". The menu reopens on the item last picked; every visit starts on
// "Merge Files".
//
// The merge prompt asks for a music file in a one-line form ("Music file to
// merge:"); Enter passes the text, even an empty one, to MergeMusicFile,
// Esc merges nothing. The text is kept for the next prompt.
#ifndef SPW_TOOLS_DBMENU_H
#define SPW_TOOLS_DBMENU_H

#include <cstdint>

#include "ui/forms.h"

enum {
    DB_MENU_ITEM_CNT = 5,
    MERGE_NAME_SIZE = 80,
};

extern const char *const databaseMenuItems[DB_MENU_ITEM_CNT];
extern int16_t databaseMenuItem;             // item the menu opens on, 1-based
extern char mergeFileName[MERGE_NAME_SIZE];  // the prompt's text
extern Form mergeForm;

void DatabaseMenu();
void DatabaseMenuPicked(int16_t item);
void AskMergeFile();
void MergeFormDone();

#endif
