// The Select Songs screen: four panels over the music database in the
// album, artist and song views, the time sort, and editing or deleting an
// album from the browser.
#include "select/select.h"

#include <cstring>

#include "db/db.h"
#include "db/query.h"
#include "select/selpanel.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "platform/assert.h"
#include "ui/keys.h"
#include "ui/msgbox.h"
#include "ui/scroll.h"
#include "ui/windows.h"

#include "album/album.h"

// Panel 0 is the main list, 1 and 2 show details of the item under its bar, and 3 shows the
// selections. Panels 0 to 2 own their item arrays; panel 3 borrows selectList.
SelectPanel selectPanel[SELECT_PANELS];
int16_t activePanel;
// The panel that had the bar at the last refresh; -1 asks SelectRefresh to rebuild every panel.
int16_t prevPanel;
int16_t selectMode;

// --- the views -----------------------------------------------------------------

struct PanelView {
    const char *title;
    PanelFillFunc fill;
    uint16_t *capacity;
    ScrollFormatFunc format;
    int kind;
};

static const PanelView albumsPanel = {" Albums ", FillAlbumList, &albumCnt, FormatAlbumTitle, PANEL_ALBUMS};
static const PanelView artistsPanel = {" Artists ", FillArtistList, &artistCnt, FormatArtistName, PANEL_ARTISTS};
static const PanelView songsPanel = {" Songs ", FillSongList, &songCnt, FormatSongDisplayLine, PANEL_SONGS};

// Indexed by mode, then by panel 0 to 2. Column 0 fills a whole list; the other two fill from the
// handle of the item under panel 0's bar.
static const PanelView views[3][3] = {
    {albumsPanel,
     {" Artists ", FillAlbumArtists, &artistCnt, FormatArtistName, PANEL_ARTISTS},
     {" Songs ", FillAlbumSongs, &songCnt, FormatSongDisplayLine, PANEL_SONGS}},
    {artistsPanel,
     {" Albums ", FillArtistAlbums, &albumCnt, FormatAlbumTitle, PANEL_ALBUMS},
     {" Songs ", FillArtistSongs, &songCnt, FormatSongDisplayLine, PANEL_SONGS}},
    {songsPanel,
     {" Artists ", FillSongArtist, &artistCnt, FormatArtistName, PANEL_ARTISTS},
     {" Albums ", FillSongAlbum, &albumCnt, FormatAlbumTitle, PANEL_ALBUMS}},
};

static const char *const hints[3][SELECT_PANELS] = {
    {" S - Select album  E - Edit album ", " S - Select artist ", " S - Select song  E - Edit album ",
     " U - Unselect  C - Clear "},
    {" S - Select artist ", " S - Select album  E - Edit album ", " S - Select song  E - Edit album ",
     " U - Unselect  C - Clear "},
    {" S - Select song  T - Time sort ", " S - Select artist ", " S - Select album  E - Edit album ",
     " U - Unselect  C - Clear "},
};

static const char *const statusLines[3] = {
    " F1 - Help  F2 - Artist screen  F3 - Find  TAB - Next window  Esc - Exit        ",
    " F1 - Help  F2 - Song screen  F3 - Find    TAB - Next window  Esc - Exit        ",
    " F1 - Help  F2 - Album screen  F3 - Find   TAB - Next window  Esc - Exit        ",
};

// Exit keys: Tab, Shift-Tab, F2, Esc and the panel's own letters.
static const char songListExits[] = "\t/\x0F/<\x1bTtEe";
// The literal is split after \x1b because E, e, D and d are hex digits and would be read as part
// of the escape.
static const char panelExits[] = "\t/\x0F/<\x1b" "EeDd";

int PanelKind(int panel, int mode)
{
    // The views table has no column for the selections, so panel 3 must be answered before the
    // lookup.
    if (panel == 3)
        return PANEL_SELECTION;
    return views[mode][panel].kind;
}

int32_t PanelRows(const SelectPanel *p) { return p->count > 0 ? p->count : 0; }

// --- windows and captions ------------------------------------------------------

void SelectOpenWindows()
{
    uint8_t a = screenAttrs.windowAttr;
    selectPanel[0].window = WinOpen(1, 1, 40, 24, a, 0, BORDER_DOUBLE, BORDER_SINGLE, a);
    // The three right-hand windows start at rows 1, 9 and 17, eight rows each, leaving row 25 to
    // the status line.
    for (int i = 1; i < SELECT_PANELS; i++)
        selectPanel[i].window = WinOpen(41, (uint8_t)(1 + 8 * (i - 1)), 40, 8, a, 0, BORDER_DOUBLE, BORDER_SINGLE, a);
    KeyBind("SsCcUu", SelectHotKey);
}

static void FreeItems(int panel)
{
    // Not for panel 3, whose array belongs to the selection list. Clearing the pointer and count
    // lets a panel be freed twice in a row.
    SelectPanel *p = &selectPanel[panel];
    if (p->items != nullptr)
        BaLongFree(p->items);
    p->items = nullptr;
    p->count = 0;
}

void SelectCloseWindows()
{
    for (int i = SELECT_PANELS - 1; i >= 0; i--) {
        if (selectPanel[i].window != nullptr) {
            if (WinCurrent() == selectPanel[i].window)
                WinSelect(nullptr);
            WinClose(selectPanel[i].window, 1);
        }
        selectPanel[i].window = nullptr;
    }
    for (int i = 0; i < 3; i++)
        FreeItems(i);
    KeyBind("SsCcUu", nullptr);
}

void SelectDrawTitles()
{
    char lines[12];
    // Eleven bytes wipe the previous view's title, of which the longest, " Artists ", takes nine;
    // without this a shorter title would leave the ends of the old one visible.
    memset(lines, 0xCD, 11);
    lines[11] = '\0';
    for (int i = 0; i < SELECT_PANELS; i++) {
        Window *w = selectPanel[i].window;
        WinCaption(w, CAPTION_TOP, ALIGN_CENTER, screenAttrs.windowAttr, lines, 0);
        WinCaption(w, CAPTION_TOP, ALIGN_CENTER, screenAttrs.windowAttr, selectPanel[i].title, 1);
    }
}

void SelectShowHint(int16_t panel, int16_t mode, uint8_t show)
{
    const char *hint = hints[mode][panel];
    char cover[48];
    if (!show) {
        // The cover must match the hint's length, so hiding needs the mode the hint was drawn in.
        // The longest hint has 34 characters and fits cover with its terminator.
        size_t n = strlen(hint);
        memset(cover, 0xCD, n);
        cover[n] = '\0';
        hint = cover;
    }
    WinCaption(selectPanel[panel].window, CAPTION_BOTTOM, ALIGN_LEFT, screenAttrs.windowAttr, hint, 0);
}

static void ShowStatusLine()
{
    Cell cells[81];
    int16_t n = WinMakeCells(cells, 1, (int)screenAttrs.windowAttr, statusLines[selectMode]);
    WinPutCells(1, 25, cells, n);
}

// --- refresh -------------------------------------------------------------------

// The panel 0 item panels 1 and 2 were last filled for.
static XHandle detailsFor;

// Frees and refills a panel of the detail or whole-list kind.
static void Refill(int panel, XHandle h, bool any, int line)
{
    SelectPanel *p = &selectPanel[panel];
    FreeItems(panel);
    p->items = BaLongNew(*p->capacity);
    if (p->items == nullptr)
        OutOfMemory("select", line);
    p->top = 0;
    p->count = any ? (uint16_t)p->fill(p->items, h) : 0;
}

// Does as little as the state allows: prevPanel -1 rebuilds all four panels, an active panel 0
// updates the two detail panels, and otherwise only the bar changes panel. Returns 0 when the
// active panel is unchanged, else what ScrollShow returns, which SelectLoop takes as the exit key.
int16_t SelectRefresh(uint8_t displayOnly)
{
    bool marked[SELECT_PANELS] = {false, false, false, false};
    SelectPanel *p0 = &selectPanel[0];

    if (prevPanel == -1) {
        Refill(0, XHandle{0}, true, 371);
        // A bar past the end, as after a deletion, goes to the last item. An empty list gives -1,
        // which makes any false below.
        if (p0->current < 0 || p0->current >= p0->count)
            p0->current = p0->count - 1;
        marked[0] = true;
    }
    if (activePanel == 0 || prevPanel == -1) {
        XHandle under = XHandle{0};
        bool any = p0->count > 0 && p0->current >= 0;
        if (any)
            under.h = BaLongGet(p0->items, p0->current);
        // Only a full refresh changes what a panel 0 item's details are, so
        // the same item under the bar needs no refill (an artist's panels
        // may hold thousands of albums and songs).
        bool same = prevPanel != -1 && detailsFor.h == under.h && selectPanel[1].items != nullptr
                    && selectPanel[2].items != nullptr;
        for (int i = 1; i <= 2; i++) {
            if (same)
                selectPanel[i].top = 0;
            else
                Refill(i, under, any, i == 1 ? 394 : 423);
            selectPanel[i].current = 0;
            marked[i] = true;
        }
        detailsFor = under;
    }
    if (prevPanel == -1) {
        SelectPanel *p3 = &selectPanel[3];
        // The list itself is shared, but its count is a copy that has to be set again when the
        // list changes.
        p3->items = selectList;
        p3->count = selectCnt;
        p3->top = 0;
        p3->current = 0;
        marked[3] = true;
    }

    for (int i = 0; i < SELECT_PANELS; i++) {
        if (!marked[i] || i == activePanel)
            continue;
        SelectPanel *p = &selectPanel[i];
        ScrollShow(p->window, PanelRows(p), p->items, p->format, &p->top, 1, 0, 0, 0, nullptr, nullptr);
    }

    // The way out for calls from SelectMoved: the ScrollShow already running keeps the panel, and
    // a second one is not started.
    if (prevPanel == activePanel)
        return 0;
    if (prevPanel == -1)
        SelectShowTotal();
    else
        SelectShowHint(prevPanel, selectMode, 0);
    SelectShowHint(activePanel, selectMode, 1);
    // Set before ScrollShow, because SelectMoved calls back into this function and must find the
    // two panels equal.
    prevPanel = activePanel;

    SelectPanel *p = &selectPanel[activePanel];
    const char *exits = (activePanel == 0 && selectMode == SELECT_SONGS) ? songListExits : panelExits;
    return ScrollShow(p->window, PanelRows(p), p->items, p->format, &p->top, displayOnly, 1,
                      screenAttrs.barAttr, p->current, SelectMoved, exits);
}

// Handed to ScrollShow to report the bar's position. In panel 0 this also brings panels 1 and 2 to
// the new item; in the others it only records the position.
void SelectMoved(int32_t current)
{
    selectPanel[activePanel].current = current;
    SelectRefresh(1);
}

// --- edit and delete -------------------------------------------------------------

// Asks before the album's selected songs leave the list; 1 to go on.
static int UnselectAlbum(HAlbum album, const char *question)
{
    if (!SelectHasAlbumSongs(album))
        return 1;
    if (MsgYesNo(question, "album, they'll be unselected.  Do you want to continue?") != 'Y')
        return 0;
    SelectRemoveAlbumSongs(album);
    return 1;
}

int SelectEditAlbum()
{
    SelectPanel *p = &selectPanel[activePanel];
    HAlbum album = HAlbum{BaLongGet(p->items, p->current)};
    // In a songs panel the handle read above is a song's. FillSongAlbum turns it into its album
    // through a one-item array.
    if (PanelKind(activePanel, selectMode) == PANEL_SONGS) {
        BigArray *ba = BaLongNew(1);
        if (ba == nullptr)
            OutOfMemory("select", 530);
        FillSongAlbum(ba, HSong{album.h});
        album.h = BaLongGet(ba, 0);
        BaLongFree(ba);
    }
    if (!UnselectAlbum(album, "Some songs from this album are on the selection list.  To edit the"))
        return 0;

    Window *back = WinCurrent();
    Window *full = WinOpen(1, 1, 80, 25, 0, 1, BORDER_NONE, BORDER_NONE, 0);
    KeyHandler *saved = KeySave();
    KeyBind(" -\x7F", nullptr);
    KeyBind("/ -/\x7F", nullptr);
    // Help is bound after the two calls that clear the keys, or they would drop it too.
    KeyBind("/;", ShowHelp);
    EditAlbum(album);
    KeyRestore(saved);
    WinClose(full, 1);
    WinSelect(back);
    WinCursor(CURSOR_HIDDEN);
    helpContext = HELP_SELECT;
    return 1;
}

int SelectDeleteAlbum()
{
    SelectPanel *p = &selectPanel[activePanel];
    HAlbum album = HAlbum{BaLongGet(p->items, p->current)};
    if (!UnselectAlbum(album, "Some songs from this album are on the selection list.  To delete the"))
        return 0;
    // Unselecting may have shortened the list, and panel 3 keeps its own count.
    selectPanel[3].count = selectCnt;
    DeleteAlbum(album);
    return 1;
}

// --- the loop ----------------------------------------------------------------

void SelectSetUpView()
{
    for (int i = 0; i < 3; i++) {
        const PanelView &v = views[selectMode][i];
        selectPanel[i].title = v.title;
        selectPanel[i].fill = v.fill;
        selectPanel[i].capacity = v.capacity;
        selectPanel[i].format = v.format;
    }
    selectPanel[3].title = " Selections ";
    selectPanel[3].fill = nullptr;
    selectPanel[3].capacity = nullptr;
    selectPanel[3].format = FormatSongDisplayLine;
    // The bars go back to the first item for a new view and also for a change of sort order.
    for (int i = 0; i < SELECT_PANELS; i++)
        selectPanel[i].current = 0;
    activePanel = 0;
    ShowStatusLine();
    SelectDrawTitles();
}

void SelectLoop(int16_t mode)
{
    for (int i = 0; i < 3; i++)
        FreeItems(i);
    selectMode = mode;
    prevPanel = -1;

    // Each round of the outer loop sets up one view or sort order; the inner loop handles keys
    // within it and ends on Esc, F2 or T.
    for (;;) {
        SelectSetUpView();
        int16_t key;
        for (;;) {
            key = SelectRefresh(0);
            if (key == KEY_ESC || key == KEY_F2 || key == 'T' || key == 't')
                break;
            SelectPanel *p = &selectPanel[activePanel];
            int kind = PanelKind(activePanel, selectMode);
            if (key == 'E' || key == 'e') {
                if (p->count > 0 && (kind == PANEL_ALBUMS || kind == PANEL_SONGS))
                    SelectEditAlbum();
                // An edit may touch what any of the three lists shows, so all are dropped and the
                // full refresh fills them again.
                for (int i = 0; i < 3; i++)
                    FreeItems(i);
                prevPanel = -1;
            } else if (key == KEY_TAB) {
                activePanel = (int16_t)((activePanel + 1) % SELECT_PANELS);
            } else if (key == KEY_SHIFT_TAB) {
                activePanel = (int16_t)(activePanel == 0 ? SELECT_PANELS - 1 : activePanel - 1);
            } else if (key == 'D' || key == 'd') {
                if (kind == PANEL_ALBUMS && p->count > 0) {
                    // The user is asked first, and SelectDeleteAlbum may still return 0 when the
                    // songs are to stay selected. If the last album goes, the bar steps back: with
                    // count 5 and current 4 it becomes 3.
                    if (MsgYesNo("Are you sure you want to delete this album?", "") == 'Y' && SelectDeleteAlbum()
                        && p->current >= p->count - 1)
                        p->current = p->count - 2;
                    // No panel keeps a handle of the deleted songs.
                    for (int i = 0; i < 3; i++)
                        FreeItems(i);
                }
                prevPanel = -1;
            }
        }
        if (key == KEY_ESC)
            return;
        if (key == KEY_F2) {
            // Must come before selectMode changes, since the hint is looked up by mode.
            SelectShowHint(activePanel, selectMode, 0);
            selectMode = (int16_t)((selectMode + 1) % 3);
            timeSort = 0;
        } else {
            // T is an exit key only in panel 0 of the song view, so this toggle between 0 and 1
            // happens only there.
            timeSort = (uint8_t)(1 - timeSort);
        }
        prevPanel = -1;
    }
}

void SelectSongs()
{
    SelectOpenWindows();
    helpContext = HELP_SELECT;
    timeSort = 0;
    KeyBind("/=", SelectFind);
    SelectLoop(SELECT_ALBUMS);
    SelectCloseWindows();
    KeyBind("/=", nullptr);
}
