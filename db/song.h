// Song records: constructor, field accessors and the display line.
//
// Layout (bytes), extended-memory edition: 0 index, 2 title[50], 52 time,
// 54 displayLine[37], 91 artist, 95 album, 99 track, 101 nextSongOnAlbum,
// 105 nextSongByArtist, 109 prev, 113 next. Conventional-memory edition:
// 0 index, 2 title (reference to the text area), 6 time, 8 displayLine[37],
// 45 artist, 49 album, 53 track, 55 nextSongOnAlbum, 59 nextSongByArtist,
// 63 prev, 67 next, then the title's titleLen + 1 bytes; SongNew there sets
// nextSongByArtist to null. The title setter stores at most what the
// record holds. IGetSongTitle always terminates its result.
//
// The display line is the 36-column text of a song in the lists: columns
// 0-28 the title padded with blanks, 29 a blank, 30-35 the time as " mm:ss"
// (" ??:??" for no time or a negative one; from 100 minutes on the minutes
// take column 30 as well, "100:00", so the line keeps its columns). It is built once by IGetSongDisplayLine
// and kept in the record; ISetSongDisplayLine("") clears it.
#ifndef SPW_DB_SONG_H
#define SPW_DB_SONG_H

#include <cstdint>

#include "db/records.h"

constexpr int SONG_RECORD_SIZE = 117;  // a fixed-size record

// New record for a title of titleLen characters (fields undefined).
HSong SongNew(int16_t titleLen);

int16_t IGetSongIndex(HSong hsong);
void ISetSongIndex(HSong hsong, int16_t index);
char *IGetSongTitle(HSong hsong, char *buf, int16_t n);
void ISetSongTitle(HSong hsong, const char *text);
int16_t IGetSongTime(HSong hsong);
void ISetSongTime(HSong hsong, int16_t time);
char *IGetSongDisplayLine(HSong hsong, char *buf, int16_t n);
void ISetSongDisplayLine(HSong hsong, const char *text);
HArtist IGetSongArtist(HSong hsong);
void ISetSongArtist(HSong hsong, HArtist artist);
HAlbum IGetSongAlbum(HSong hsong);
void ISetSongAlbum(HSong hsong, HAlbum album);
int16_t IGetSongTrack(HSong hsong);
void ISetSongTrack(HSong hsong, int16_t track);
HSong IGetSongNextSongOnAlbum(HSong hsong);
void ISetSongNextSongOnAlbum(HSong hsong, HSong next);
HSong IGetSongNextSongByArtist(HSong hsong);
void ISetSongNextSongByArtist(HSong hsong, HSong next);
HSong IGetSongPrev(HSong hsong);
void ISetSongPrev(HSong hsong, HSong prev);
HSong IGetSongNext(HSong hsong);
void ISetSongNext(HSong hsong, HSong next);

// Builds the display line of a title and time into line (37 bytes).
void SongBuildDisplayLine(const char *title, int16_t time, char line[DISPLAY_LINE_LEN + 1]);

#endif
