// Query layer: what screens and reports call instead of the record
// accessors. Fill functions store handles into a caller's BigArray of
// 4-byte items from item 0 and return how many they stored (the caller
// sizes the array by artistCnt, albumCnt, songCnt or ALBUM_MAX_SONGS; the
// fills never store past ba->itemCnt). Comparators order handle arrays for
// BaLongSort. Text getters take a buffer of n bytes (n >= 1), return it and,
// except GetArtistName, always terminate it.
#ifndef SPW_DB_QUERY_H
#define SPW_DB_QUERY_H

#include <cstdint>

#include "db/records.h"
#include "store/bigarray.h"

// Set by the Select Songs screen: FillSongList orders all songs by time.
extern uint8_t timeSort;

// Fill function of a panel; the whole-list fills ignore the handle.
typedef int16_t (*PanelFillFunc)(BigArray *ba, XHandle h);

int16_t FillAlbumList(BigArray *ba, XHandle unused = XHandle{0});
int16_t FillArtistList(BigArray *ba, XHandle unused = XHandle{0});
int16_t FillSongList(BigArray *ba, XHandle unused = XHandle{0});
int16_t FillAlbumSongs(BigArray *ba, HAlbum album);
int16_t FillAlbumArtists(BigArray *ba, HAlbum album);
int16_t FillArtistSongs(BigArray *ba, HArtist artist);
int16_t FillArtistAlbums(BigArray *ba, HArtist artist);
int16_t FillSongAlbum(BigArray *ba, HSong song);
int16_t FillSongArtist(BigArray *ba, HSong song);

// Comparators over two 4-byte handle items: negative when the first goes
// first. Index order; time then index. Never equal for distinct records.
int QueryCompareAlbumIndex(const void *a, const void *b);
int QueryCompareSongIndex(const void *a, const void *b);
int QueryCompareSongTime(const void *a, const void *b);

// Orders the first count items of ba (song handles; ba holds exactly count
// items) by ascending time, equal times by title. When memory is short it
// shows "There is not enough memory available to sort the songs" and
// leaves ba as it was.
void SortSongsByTime(BigArray *ba, int32_t count);

// Seconds; 0 when unknown: none entered, or below zero in a music file.
int16_t GetSongTime(HSong song);
int16_t GetAlbumMedia(HAlbum album);
int16_t GetAlbumMenuField(HAlbum album, int16_t which);   // 1, else field 2
HArtist GetSongArtist(HSong song);
int16_t GetAlbumIndex(HAlbum album);
int16_t GetArtistIndex(HArtist artist);
int16_t GetSongIndex(HSong song);
char *GetAlbumTitle(HAlbum album, char *buf, int16_t n);
char *GetAlbumCharField(HAlbum album, int16_t which, char *buf, int16_t n);
char *GetAlbumCharField1(HAlbum album, char *buf, int16_t n);
char *GetAlbumCharField2(HAlbum album, char *buf, int16_t n);
char *GetSongTitle(HSong song, char *buf, int16_t n);
// Builds the line when needed; terminated for n of 37 or more.
char *GetSongDisplayLine(HSong song, char *buf, int16_t n);
// "" for a null artist; otherwise a bounded copy (no forced terminator).
char *GetArtistName(HArtist artist, char *buf, int16_t n);

// The artist of all the album's songs; null for none, several, or a null album.
HArtist GetAlbumSoleArtist(HAlbum album);

// Longest text of its kind in the whole database; 0 for an empty list.
int16_t MaxSongTitleLen();
int16_t MaxAlbumTitleLen();
int16_t MaxArtistNameLen();
int16_t MaxAlbumCharField1Len();
int16_t MaxAlbumCharField2Len();

// Row formatters for scrolling lists (item = handle value), always terminated.
void FormatAlbumTitle(int32_t item, char *buf, int16_t len);
void FormatArtistName(int32_t item, char *buf, int16_t len);
void FormatSongDisplayLine(int32_t item, char *buf, int16_t len);

#endif
