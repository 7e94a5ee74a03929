// Select Songs screen and the selection list.
//
// The selection list: selectCnt song handles in tape order, entries 0 ..
// selectCnt - 1 of selectList, a BigArray of SELECT_SLOTS 4-byte items. The
// list is null until the first song is added and again after SelectClear;
// its capacity never grows. A song is in the list at most once. The Select
// Songs screen adds at most SELECT_MAX songs ("You have selected too many
// songs" refuses more); the Arrange screen's paste may fill the last slot,
// and everything here accepts selectCnt up to SELECT_SLOTS. Entries above
// selectCnt - 1 are free and may hold stale handles.
//
// The total: selectTotal is the sum, in 32 bits, of the selected songs'
// times plus songGap once per song (the last included); selectTotalUnknown
// is set instead when any selected song has no time (time 0). Both are
// recomputed by SelectComputeTotal (SelectShowTotal also writes the
// caption " mmm:ss " or " ???:?? " into the Selections panel).
//
// SelectSongs runs the screen (main menu item 4) and returns on Esc.
#ifndef SPW_SELECT_SELECT_H
#define SPW_SELECT_SELECT_H

#include <cstdint>

#include "db/records.h"
#include "store/bigarray.h"

enum {
    SELECT_SLOTS = 64,
    SELECT_MAX = 63,
};

extern BigArray *selectList;
extern int16_t selectCnt;
extern int32_t selectTotal;         // seconds, valid while !selectTotalUnknown
extern uint8_t selectTotalUnknown;  // a selected song has no time

// Appends one song (nothing when it is already there; the message box when
// the list holds SELECT_MAX songs or more). Creates the list when needed.
void SelectAddSong(HSong song);
// Appends the album's songs in track order, or the artist's in title
// order; stops at the first refusal, so the message shows at most once.
void SelectAddAlbum(HAlbum album);
void SelectAddArtist(HArtist artist);

// Entry index of song in the list, -1 when it is not there.
int16_t SelectFindSong(HSong song);
// Removes entry index (0 .. selectCnt - 1); later entries move down one.
void SelectRemoveAt(int16_t index);
// Inserts song at entry index (0 .. selectCnt), moving later entries up;
// refuses (returns 0) when all SELECT_SLOTS are taken. Creates the list
// when needed. Returns 1 when inserted.
int SelectInsertAt(int16_t index, HSong song);
// Removes every entry that is one of the album's songs, keeping the order
// of the others; returns how many were removed.
int16_t SelectRemoveAlbumSongs(HAlbum album);
// 1 when any of the album's songs is selected.
int SelectHasAlbumSongs(HAlbum album);

// Empties the list (frees it). Redraws nothing.
void SelectClear();
// Run by the C key after SelectClear; arrange/ sets it to clear the tape.
extern void (*selectClearHook)();

// Recomputes selectTotal and selectTotalUnknown.
void SelectComputeTotal();
// Writes the caption text of the total into buf (at least 16 bytes).
void SelectFormatTotal(char *buf, int n);
// Recomputes the total and writes it into the Selections panel's border.
void SelectShowTotal();

// The S, s, U, u, C, c key handler of the Select Songs screen.
void SelectHotKey(int16_t key);

// The Select Songs For A Tape screen.
void SelectSongs();

#endif
