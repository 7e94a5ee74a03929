// The Database Functions menu and the merge prompt.
#include "tools/dbmenu.h"

#include <cstring>

#include "db/merge.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "tools/export.h"
#include "tools/fields.h"
#include "tools/report.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

// Runs the menu as a loop around a callback: DatabaseMenu opens it and pumps keys, and
// DatabaseMenuPicked, called from inside that pumping, closes the menu, runs the chosen tool to
// its end and then returns. Two flags carry the result back: databaseMenuDone ends the wait for
// one pick, databaseQuit ends the whole loop. The merge prompt works the same way with a form,
// MergeFormDone and mergeDone.
const char *const databaseMenuItems[DB_MENU_ITEM_CNT] = {
    "Merge Files", "Export to dBase Format", "Define User Fields", "Print Reports", "Quit To Main Menu",
};
int16_t databaseMenuItem = 1;
char mergeFileName[MERGE_NAME_SIZE];

static uint8_t databaseQuit;
static uint8_t databaseMenuDone;
static uint8_t mergeDone;

static Label mergeLabel = {1, 1, 0, "Music file to merge:"};
static StrField mergeFileData = {MERGE_NAME_SIZE - 1, mergeFileName};
static Field mergeField = {22, 1, 0, 0, 30, &mergeField, &mergeField, &mergeField, &mergeField, nullptr,
                           &mergeField, &mergeField, FIELD_STRING, {&mergeFileData}};
Form mergeForm = {53, 1, 0, 1, &mergeLabel, 1, &mergeField, &mergeField, nullptr, 27, MergeFormDone, 1};

void MergeFormDone() { mergeDone = 1; }

void AskMergeFile()
{
    helpContext = HELP_MERGE;
    const ScreenAttrs &sa = screenAttrs;
    mergeLabel.attr = sa.windowAttr;
    mergeForm.attr = sa.windowAttr;
    mergeField.attr = sa.fieldAttr;
    mergeField.activeAttr = sa.editAttr;

    Window *win = WinOpen(13, 13, 54, 1, sa.windowAttr, 1, BORDER_NONE, BORDER_NONE, sa.windowAttr);
    WinSelect(win);
    FormDraw(&mergeForm);
    FormRun(&mergeForm);
    // The flag is still 1 from the previous prompt; without this reset the wait below would end
    // before a key is read.
    mergeDone = 0;
    while (!mergeDone) KeyProcess(1);
    WinClose(win, 1);
    WinCursor(CURSOR_HIDDEN);
    if (formExitKey == 0) MergeMusicFile(mergeFileName);
}

void DatabaseMenuPicked(int16_t item)
{
    databaseMenuDone = 1;
    MenuClose();
    databaseMenuItem = item;

    Window *copy = nullptr;
    // The merge and export prompts are small boxes laid over the frame; for the other picks,
    // quitting included, a full-screen window covers it until the switch is done.
    if (item != 1 && item != 2) copy = WinOpen(1, 1, 80, 25, 0, 1, BORDER_NONE, BORDER_NONE, 0);
    switch (item) {
    case 1: AskMergeFile(); break;
    case 2: AskExportFile(); break;
    case 3: DefineUserFields(); break;
    case 4: SpecifyReport(); break;
    default: databaseQuit = 1; break;
    }
    if (copy) WinClose(copy, 1);
    helpContext = HELP_DATABASE;
}

void DatabaseMenu()
{
    helpContext = HELP_DATABASE;
    uint8_t a = screenAttrs.windowAttr;
    Window *frame = WinOpen(1, 1, 80, 25, a, 0, BORDER_DOUBLE, BORDER_DOUBLE, a);
    WinCaption(frame, CAPTION_TOP, ALIGN_CENTER, a, " Database Functions ", 1);
    WinCaption(frame, CAPTION_BOTTOM, ALIGN_LEFT, a, " F1 - Help  Esc - Exit ", 0);

    size_t longest = 0;
    for (const char *item : databaseMenuItems) longest = strlen(item) > longest ? strlen(item) : longest;
    databaseQuit = 0;
    databaseMenuItem = 1;
    while (!databaseQuit) {
        // Centres the menu by its longest item: 22 characters give column (76 - 22) / 2 = 27, and
        // five items give row (23 - 5) / 2 = 9.
        MenuOpen((uint8_t)((76 - longest) / 2), (23 - DB_MENU_ITEM_CNT) / 2, DB_MENU_ITEM_CNT, databaseMenuItems,
                 (uint8_t)databaseMenuItem, screenAttrs.menuAttr, screenAttrs.menuHotAttr, screenAttrs.menuSelectAttr,
                 DatabaseMenuPicked);
        databaseMenuDone = 0;
        while (!databaseMenuDone) KeyProcess(1);
    }
    WinClose(frame, 1);
}
