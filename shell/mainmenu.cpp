// The main menu.
#include "shell/mainmenu.h"

#include "album/editalbm.h"
#include "arrange/arrange.h"
#include "db/db.h"
#include "db/db2.h"
#include "platform/farheap.h"
#include "select/select.h"
#include "config/config.h"
#include "shell/configure.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "store/xmalloc.h"
#include "tools/dbmenu.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

#include <cstdio>
#include <cstring>

#ifdef SPW_CONVENTIONAL
static const char TITLE[] = " Spoolwise 3.0b ";
#else
static const char TITLE[] = " Spoolwise 3.0bX ";
#endif

const char *mainMenuItems[9] = {
    "Load Album Information", "Load Sample Database", "Enter Album Information",
    "Select Songs For A Tape", "Arrange Songs On Tape", "Database Functions",
    "Configure", "Save Database To Disk", "Quit",
};
int16_t mainMenuItem = 1;
uint8_t mainMenuDone = 0;
uint8_t quitRequested = 0;
uint8_t sampleLoaded = 0;

static Window *mainWindow;

// Rounds to the nearest thousand, not to units of 1024: 1499 gives 1 and 1500 gives 2. The sum is
// made in 64 bits so that adding 500 cannot wrap for a count near the 32-bit limit.
static uint32_t Thousands(uint32_t bytes) { return (uint32_t)(((uint64_t)bytes + 500) / 1000); }

static void ShowMemory()
{
    char text[40];
#ifdef SPW_CONVENTIONAL
    snprintf(text, sizeof text, " %4luK ", (unsigned long)Thousands(XMemLeft()));
#else
    snprintf(text, sizeof text, " %3luK:%4luK ", (unsigned long)Thousands(FarCoreLeft()),
             (unsigned long)Thousands(XMemLeft()));
#endif
    WinCaption(mainWindow, CAPTION_BOTTOM, ALIGN_RIGHT, screenAttrs.windowAttr, text, 0);
}

// Loads a music file after the reset; returns when the user declined it.
static void LoadAfterReset(const char *path, uint8_t sample)
{
    ResetDatabase();
    // dbChanged still set after the reset means the old database was kept, so sampleLoaded must
    // keep its value too.
    if (dbChanged) return;
    LoadMusicFile(path);
    sampleLoaded = sample;
}

// Saves with "SAMPLE.MUS" as the target while the sample is loaded.
static int SaveToTarget(int (*save)())
{
    // The save callbacks take no path, so the target is swapped in config for the length of the
    // call. The kept name goes back whether or not the save worked, so the sample's name never
    // stays in the configuration.
    char kept[sizeof config.musicFile];
    memcpy(kept, config.musicFile, sizeof kept);
    if (sampleLoaded) snprintf(config.musicFile, sizeof config.musicFile, "%s", SAMPLE_FILE);
    int ok = save();
    memcpy(config.musicFile, kept, sizeof kept);
    return ok;
}

// Fits the call to SaveToTarget's callback type. The 1 says nothing about the outcome, and menu
// item 8 ignores it.
static int SaveWithMessage()
{
    SaveMusicWithMessage();
    return 1;
}
static int SaveQuiet() { return SaveMusic(); }

void MainMenuPicked(int16_t item)
{
    // Set before anything can return early, since the inner loop in MainMenu waits for it. Keeping
    // the item makes the menu reopen on the last choice.
    mainMenuDone = 1;
    mainMenuItem = item;
    MenuClose();

    if (item != 9) {
        // A trial allocation, freed at once, that shows whether a command has room to work. Quit
        // skips it so that the user can still leave when memory is short.
        uint32_t block = FarAlloc(32767);
        if (!block) {
            MsgError("Out of memory - all functions disabled except Quit");
            return;
        }
        FarFree(block);
    }

    Window *blank = nullptr;
    // Items 3 to 8 run over a blank full-screen window that hides the menu screen; loading and
    // quitting keep the main window in view.
    if (item != 1 && item != 2 && item != 9) blank = WinOpen(1, 1, 80, 25, 0, 1, BORDER_NONE, BORDER_NONE, 0);

    switch (item) {
    case 1: LoadAfterReset(config.musicFile, 0); break;
    case 2: LoadAfterReset(SAMPLE_FILE, 1); break;
    case 3: EditAlbum(HAlbum{0}); break;
    case 4: SelectSongs(); break;
    case 5: ArrangeSongs(); break;
    case 6: DatabaseMenu(); break;
    case 7: Configure(); break;
    case 8: SaveToTarget(SaveWithMessage); break;
    case 9: quitRequested = 1; break;
    default: break;
    }

    if (blank) WinClose(blank, 1);
    helpContext = HELP_MAIN_MENU;

    // Any answer but 'Y' leaves quitRequested set and drops the changes.
    if (quitRequested && dbChanged) {
        if (MsgYesNo("Do you want to save the changes you", "have made to your music database?") == 'Y') {
            if (!SaveToTarget(SaveQuiet)) {
                // The changes are still in memory: back to the menu instead of losing them.
                ShowSaveFailure();
                quitRequested = 0;
            }
        }
    }
}

// The outer loop reopens the menu after each command, with fresh memory figures, until
// quitRequested is set. The inner loop handles keys until MainMenuPicked sets mainMenuDone.
void MainMenu()
{
    helpContext = HELP_MAIN_MENU;
    uint8_t a = screenAttrs.windowAttr;
    mainWindow = WinOpen(1, 1, 80, 25, a, 0, BORDER_DOUBLE, BORDER_DOUBLE, a);
    WinCaption(mainWindow, CAPTION_TOP, ALIGN_CENTER, a, TITLE, 1);
    WinCaption(mainWindow, CAPTION_BOTTOM, ALIGN_LEFT, a, " F1 - Help ", 0);
    WinSelect(mainWindow);
    KeyBind("/;", ShowHelp);

    while (!quitRequested) {
        ShowMemory();
        if (mainMenuItem == 0) mainMenuItem = 1;
        mainMenuDone = 0;
        // The column comes from the second label: its 20 characters give (76 - 20) / 2 = 28.
        uint8_t x = (uint8_t)((76 - strlen(mainMenuItems[1])) / 2);
        MenuOpen(x, 8, 9, mainMenuItems, (uint8_t)mainMenuItem, screenAttrs.menuAttr, screenAttrs.menuHotAttr,
                 screenAttrs.menuSelectAttr, MainMenuPicked);
        while (!mainMenuDone) KeyProcess(1);
    }
    WinClose(mainWindow, 1);
    mainWindow = nullptr;
}
