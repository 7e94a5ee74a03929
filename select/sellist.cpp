// The selection list: adding, removing and clearing songs, the S, U and C
// keys of the Select Songs screen and the total time.
#include <cstdio>

#include "db/db.h"
#include "db/query.h"
#include "select/select.h"
#include "select/selpanel.h"
#include "config/config.h"
#include "ui/screen.h"
#include "platform/assert.h"
#include "ui/msgbox.h"
#include "ui/scroll.h"

// Holds the selected songs as a packed array of handles and carries out the add, remove and clear
// keys on it. SelectHotKey picks the action from the key and the kind of the active panel, calls
// the add or remove functions, then copies selectList and selectCnt into panel 3 and redraws the
// total. Panel 3 only borrows the array, so code that creates or frees the list must update the
// panel's pointer too.
BigArray *selectList;
int16_t selectCnt;
int32_t selectTotal;
uint8_t selectTotalUnknown;
void (*selectClearHook)();

namespace {
// A database reset empties the selection.
struct SelectResetHook {
    // The static object's constructor registers the hook before main starts, so AddResetHook has
    // to work during static initialization.
    SelectResetHook() { AddResetHook(SelectClear); }
} selectResetHook;
} // namespace

static void EnsureList()
{
    if (selectList != nullptr)
        return;
    selectList = BaLongNew(SELECT_SLOTS);
    if (selectList == nullptr)
        OutOfMemory("select", 1191);
    // The panel's pointer follows the new array at once; its count stays as it was until
    // SelectHotKey copies selectCnt.
    selectPanel[3].items = selectList;
}

int16_t SelectFindSong(HSong song)
{
    if (selectList == nullptr)
        return -1;
    for (int16_t i = 0; i < selectCnt && i < SELECT_SLOTS; i++)
        if (BaLongGet(selectList, i) == song.h)
            return i;
    return -1;
}

void SelectAddSong(HSong song)
{
    EnsureList();
    if (SelectFindSong(song) >= 0)
        return;
    // With 62 songs the sum is 63 and the song goes in as the 63rd; with 63 it is 64 and is
    // refused. The duplicate test comes first, so offering a selected song to a full list shows no
    // message.
    if (selectCnt + 1 >= SELECT_SLOTS) {
        MsgError("You have selected too many songs");
        return;
    }
    BaLongSet(selectList, selectCnt, song.h);
    selectCnt++;
}

// Offers the songs of ba in order until the list is full; the song offered
// when fullness is first seen still goes to SelectAddSong, which shows the
// message once (or nothing when that song is already selected).
static void AddSongs(BigArray *ba, int32_t n)
{
    // Fullness is read before the add. With 62 selected and three new songs, the first is added,
    // the second brings the message and ends the loop, and the third is never offered.
    for (int32_t i = 0; i < n; i++) {
        bool full = selectCnt >= SELECT_MAX;
        SelectAddSong(HSong{BaLongGet(ba, i)});
        if (full)
            break;
    }
}

void SelectAddAlbum(HAlbum album)
{
    // Sized for any album the database holds, not only those of the form.
    int32_t cap = songCnt > ALBUM_MAX_SONGS ? songCnt : ALBUM_MAX_SONGS;
    BigArray *ba = BaLongNew(cap);
    if (ba == nullptr)
        OutOfMemory("select", 1249);
    // The cast keeps a 16-bit count above 32767 from turning negative, which would skip the loop
    // in AddSongs.
    int32_t n = (uint16_t)FillAlbumSongs(ba, album);
    AddSongs(ba, n);
    BaLongFree(ba);
}

void SelectAddArtist(HArtist artist)
{
    // An artist can't have more songs than the database, so songCnt is room enough. AddSongs
    // copies the handles, so the array can be freed right after.
    BigArray *ba = BaLongNew(songCnt);
    if (ba == nullptr)
        OutOfMemory("select", 1285);
    int32_t n = (uint16_t)FillArtistSongs(ba, artist);
    AddSongs(ba, n);
    BaLongFree(ba);
}

void SelectRemoveAt(int16_t index)
{
    if (selectList == nullptr || index < 0 || index >= selectCnt)
        return;
    // Copies upwards from index so each entry is read before it is overwritten. Removing entry 1
    // of 4 moves 2 and 3 to 1 and 2; slot 3 keeps a stale handle.
    for (int16_t i = index; i + 1 < selectCnt; i++)
        BaLongSet(selectList, i, BaLongGet(selectList, i + 1));
    selectCnt--;
}

int SelectInsertAt(int16_t index, HSong song)
{
    // Tested before EnsureList, so a refused call creates no list. Duplicates are not looked for
    // here; the caller must keep a song from entering twice.
    if (selectCnt >= SELECT_SLOTS || index < 0 || index > selectCnt)
        return 0;
    EnsureList();
    // Runs from the end down, or the first copy would overwrite an entry not yet moved.
    for (int16_t i = selectCnt; i > index; i--)
        BaLongSet(selectList, i, BaLongGet(selectList, i - 1));
    BaLongSet(selectList, index, song.h);
    selectCnt++;
    return 1;
}

// Every song on the album's track chain: exactly the songs DeleteAlbum
// frees, however many the album has.
static bool OnAlbum(uint32_t song, HAlbum album)
{
    for (HSong s = IGetAlbumFirstSong(album); XVerify(s); s = IGetSongNextSongOnAlbum(s))
        if (s.h == song)
            return true;
    return false;
}

int SelectHasAlbumSongs(HAlbum album)
{
    for (int16_t i = 0; selectList != nullptr && i < selectCnt; i++)
        if (OnAlbum(BaLongGet(selectList, i), album))
            return 1;
    return 0;
}

int16_t SelectRemoveAlbumSongs(HAlbum album)
{
    if (selectList == nullptr)
        return 0;
    // kept is the next slot to write and never passes i, so the list is packed in place. If
    // entries 1 and 3 of five are on the album, 0, 2 and 4 land in 0, 1 and 2, and the result is
    // 2.
    int16_t kept = 0, removed = 0;
    for (int16_t i = 0; i < selectCnt; i++) {
        uint32_t h = BaLongGet(selectList, i);
        if (OnAlbum(h, album)) {
            removed++;
        } else {
            BaLongSet(selectList, kept, h);
            kept++;
        }
    }
    selectCnt = kept;
    return removed;
}

void SelectClear()
{
    if (selectList != nullptr) {
        BaLongFree(selectList);
        selectList = nullptr;
    }
    selectCnt = 0;
    // Panel 3 must drop the pointer along with the list, or it would draw from freed memory.
    selectPanel[3].items = nullptr;
    selectPanel[3].count = 0;
}

void SelectComputeTotal()
{
    // The gaps are counted first, one per song: songs of 200, 180 and 240 seconds with a gap of 4
    // give 12 + 620 = 632, shown as 10:32. An empty list gives a known total of 0.
    selectTotal = (int32_t)selectCnt * config.songGap;
    selectTotalUnknown = 0;
    for (int16_t i = 0; selectList != nullptr && i < selectCnt; i++) {
        int16_t t = GetSongTime(HSong{BaLongGet(selectList, i)});
        if (t == 0) {
            selectTotalUnknown = 1;
            selectTotal = 0;
            return;
        }
        selectTotal += t;
    }
}

void SelectFormatTotal(char *buf, int n)
{
    if (selectTotalUnknown)
        snprintf(buf, (size_t)n, " ???:?? ");
    else
        snprintf(buf, (size_t)n, " %3ld:%02ld ", (long)(selectTotal / 60), (long)(selectTotal % 60));
}

void SelectShowTotal()
{
    char buf[24];
    SelectComputeTotal();
    SelectFormatTotal(buf, sizeof buf);
    if (selectPanel[3].window != nullptr)
        WinCaption(selectPanel[3].window, CAPTION_BOTTOM, ALIGN_RIGHT, screenAttrs.windowAttr, buf, 0);
}

void SelectRedrawSelection()
{
    SelectPanel *p = &selectPanel[3];
    // Only the bar and scroll position are reset; items and count must already be current, as
    // SelectHotKey makes them.
    p->top = 0;
    p->current = 0;
    if (p->window != nullptr)
        ScrollShow(p->window, PanelRows(p), p->items, p->format, &p->top, 1, 0, 0, 0, nullptr, nullptr);
}

void SelectHotKey(int16_t key)
{
    SelectPanel *p = &selectPanel[activePanel];
    if (p->count <= 0)
        return;
    int kind = PanelKind(activePanel, selectMode);
    int16_t k = key >= 'a' && key <= 'z' ? (int16_t)(key - 'a' + 'A') : key;

    if (k == 'C') {
        if (kind != PANEL_SELECTION)
            return;
        // The list is emptied before the hook runs, so the hook sees selectCnt at 0.
        SelectClear();
        if (selectClearHook)
            selectClearHook();
    } else if (k == 'U') {
        if (kind != PANEL_SELECTION || selectCnt <= 0)
            return;
        SelectRemoveAt(p->current);
        // Removing the last of five entries leaves the bar on 4 with only 0 to 3 present, so it
        // steps back to 3.
        if (p->current >= selectCnt)
            p->current = (int16_t)(selectCnt - 1);
    } else if (k == 'S') {
        if (kind == PANEL_SELECTION)
            return;
        uint32_t h = BaLongGet(p->items, p->current);
        if (kind == PANEL_SONGS)
            SelectAddSong(HSong{h});
        else if (kind == PANEL_ALBUMS)
            SelectAddAlbum(HAlbum{h});
        else
            SelectAddArtist(HArtist{h});
    } else {
        return;
    }

    SelectPanel *sel = &selectPanel[3];
    // The action may have created or freed the array, so both pointer and count are copied again
    // before anything is drawn.
    sel->items = selectList;
    sel->count = selectCnt;
    SelectShowTotal();
    if (kind != PANEL_SELECTION)
        SelectRedrawSelection();
    else
        ScrollSetCount(PanelRows(sel));
}
