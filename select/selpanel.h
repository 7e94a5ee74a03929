// The Select Songs screen's panels and state, shared by the screen, the
// selection-list keys and the search (and read by their tests).
//
// Panel 0 is the whole-collection list of the current view, panels 1 and 2
// the details of the item under panel 0's bar, panel 3 the selection
// (it borrows selectList). Item counts and positions are int32_t throughout.
#ifndef SPW_SELECT_SELPANEL_H
#define SPW_SELECT_SELPANEL_H

#include <cstdint>

#include "db/query.h"
#include "store/bigarray.h"
#include "ui/scroll.h"
#include "ui/windows.h"

enum {
    SELECT_ALBUMS = 0,
    SELECT_ARTISTS = 1,
    SELECT_SONGS = 2,
    SELECT_PANELS = 4,
};

// What a panel lists.
enum {
    PANEL_ALBUMS = 0,
    PANEL_ARTISTS = 1,
    PANEL_SONGS = 2,
    PANEL_SELECTION = 3,
};

struct SelectPanel {
    Window *window;
    const char *title;
    BigArray *items;     // panels 0-2 own theirs; panel 3 borrows selectList
    uint16_t *capacity;  // albumCnt, artistCnt or songCnt; null for panel 3
    int32_t count;       // items filled
    int32_t top;         // item on the first row
    int32_t current;     // item under the bar
    PanelFillFunc fill;  // null for panel 3
    ScrollFormatFunc format;
};

extern SelectPanel selectPanel[SELECT_PANELS];
extern int16_t activePanel;
extern int16_t prevPanel;   // -1: the next refresh refills and redraws all
extern int16_t selectMode;  // SELECT_ALBUMS, SELECT_ARTISTS, SELECT_SONGS

// PANEL_* of panel in view mode.
int PanelKind(int panel, int mode);
// Items of panel p a scrolling list can show.
int32_t PanelRows(const SelectPanel *p);

// Step 2 of the loop: the panels, status line and captions of selectMode,
// every bar on the first item, the focus on panel 0.
void SelectSetUpView();
void SelectLoop(int16_t mode);
int16_t SelectRefresh(uint8_t displayOnly);
void SelectMoved(int32_t current);
void SelectOpenWindows();
void SelectCloseWindows();
void SelectDrawTitles();
void SelectShowHint(int16_t panel, int16_t mode, uint8_t show);
int SelectEditAlbum();
int SelectDeleteAlbum();
// Redraws panel 3 display-only from its first entry (after a change made
// while another panel has the focus).
void SelectRedrawSelection();

// The search: F3 handler and its kept text.
enum { SEARCH_TEXT_LEN = 50 };
extern char searchText[SEARCH_TEXT_LEN + 1];
void SelectFind(int16_t key);
void SearchFormDone();
// Index of the first item after p->current whose row text matches
// searchText (lower-casing it first for a substring search), or -1.
int32_t SearchPanel(const SelectPanel *p);

#endif
