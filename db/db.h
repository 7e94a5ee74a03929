// The music database in memory: the three sorted lists with their counts,
// the two database flags and the operations that change the database.
//
// Invariants between operations: artistList and songList are in name order
// (NameCompare), albumList in the order AddAlbum builds (name order, a
// bracketed title appended at the end when added); every record's index is
// its position from 0; the counts are the list lengths; every song is on
// its album's track chain (ascending track) and its artist's chain (newest
// first).
//
// Storing an album: AddAlbum (and AddArtist for each artist), then
// VerifyAddSongListEmpty, AddSong for each song, MergeAddSongList and
// RenumberSongs.
#ifndef SPW_DB_DB_H
#define SPW_DB_DB_H

#include <cstdint>
#include <cstdio>

#include "db/records.h"

extern HArtist artistList;
extern HAlbum albumList;
extern HSong songList;
extern HSong addSongList;   // open batch of AddSong, null between batches
extern uint16_t artistCnt;
extern uint16_t albumCnt;
extern uint16_t songCnt;
extern uint8_t dbChanged;   // unsaved changes
extern uint8_t dbLoaded;    // a database is loaded or being entered

// Name order: ASCII a-z folded to capitals, bytes compared unsigned; a text
// that ends first is smaller. Returns <0, 0, >0.
int NameCompare(const char *a, const char *b);
// 1 when the title starts with "[" and ends with "]".
int IsBracketedTitle(const char *title);

HArtist AddArtist(const char *name);
HAlbum AddAlbum(const char *title, const char *charField1, const char *charField2,
                int16_t media, int16_t menuField1, int16_t menuField2);
void VerifyAddSongListEmpty();
HSong AddSong(const char *title, int16_t time, HArtist artist, HAlbum album, int16_t track);
void MergeAddSongList();
void RenumberArtists();
void RenumberAlbums();
void RenumberSongs();
void PurgeArtistsWithoutSongs();
void DeleteAlbum(HAlbum album);
void ClearDatabase();
// Asks before discarding unsaved changes; afterwards dbChanged is clear
// exactly when the reset went ahead.
void ResetDatabase();
// Adds a routine ResetDatabase runs when the reset goes ahead, before the
// lists are cleared: the layers above drop what they keep of the records
// (the selection, the tape). Run in the order added; at most four.
void AddResetHook(void (*clear)());

// Planning a store before anything changes, so that a store that would
// run the record memory out is refused instead: StorePlanBegin, then for
// DeleteAlbum and every AddAlbum, AddArtist and AddSong the store will
// make, in the same order, StorePlanDelete, StorePlanAlbum, StorePlanArtist
// and StorePlanSong with the same arguments (and XPlanRelease for blocks
// the caller frees before the next save). StorePlanFits adds what Quit's
// save of the database, as the store leaves it, takes, and returns 1 when
// all of it fits in the memory left. Nothing changes.
void StorePlanBegin();
void StorePlanDelete(HAlbum album);
void StorePlanAlbum(const char *title, const char *charField1, const char *charField2);
void StorePlanArtist(const char *name);
void StorePlanSong(const char *title);
int StorePlanFits();

// Artist chains (newest song first).
void AddSongToArtist(HArtist artist, HSong song);
void RemoveSongFromArtist(HArtist artist, HSong song);
// Puts song into the album's track chain in front of the first song whose
// track is greater than or equal to track.
void InsertSongOnAlbum(HAlbum album, HSong song, int16_t track);

// Opens any music file (versions 1 to 3) and reads it into the lists.
// Does nothing while dbChanged is set; reports its own failures.
// "SAMPLE.MUS", the sample database in the current directory.
extern const char SAMPLE_FILE[];

void LoadMusicFile(const char *path);

// Reader of version-1 files (stream after the version byte): 0, or -1 when
// nothing was read.
int16_t ReadMusicFileV1(FILE *stream, const char *fileName);

#endif
