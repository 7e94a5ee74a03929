// The music file of versions 2 and 3: reader, writer and the save entries.
//
// File (little-endian): version byte (3 when a track exceeds V2_MAX_TRACK,
// else 2), memNeeded uint32, the 392-byte user-field block, the counts R, A,
// S (uint16), A media, A menuField1, A menuField2 (int16), S song entries
// (time, artist index, album index, track: int16 each), then the string
// pool (strpool.h): R artist names, per album title and both character
// fields, S song titles.
//
// The reader checks the whole file before it changes anything; a damaged
// file gives "Could not read database file." and leaves the database as it
// was. A save writes a temporary file "spw.sw9" in the music file's
// directory ("spw.sw9~" when the music file is that file itself; created
// exclusively, never through a link), checks every
// write, and renames it over the music file only when it is complete; on
// any failure the temporary file is removed, the music file is untouched
// and dbChanged stays set.
#ifndef SPW_DB_DB2_H
#define SPW_DB_DB2_H

#include <cstdint>
#include <cstdio>

#include "store/xmalloc.h"

constexpr int V2_MAX_TRACK = 60;
constexpr uint32_t MUSIC_HEADER_SIZE = 403;
constexpr uint32_t SONG_ENTRY_SIZE = 8;

// Free record memory at start-up (XMemLeft), for the music file's memory figure.
extern uint32_t xMemAtStart;

// Stream positioned after the version byte: 0 when read, -1 when refused
// (short of memory or damaged; the message has been shown, nothing changed).
int16_t ReadMusicFile(FILE *stream);
// 1 when saved or nothing to save, 0 when the save failed.
int WriteMusicFile();
int SaveMusic();
// Saves over a blank backdrop; reports "Unable to save changes to the data".
void SaveMusicWithMessage();
// The error box of a failed save: "Unable to save changes to the data",
// with the step that failed below it when a file step failed.
void ShowSaveFailure();

// Most record memory the records of r artists, a albums and s songs can
// take in this edition when their texts are cut to the record fields (the
// version-1 reader); a load needing more than XMemLeft is refused. The
// reader of versions 2 and 3 counts each record by its texts in the pool.
uint64_t RecordBytes(uint32_t r, uint32_t a, uint32_t s);

// Counts R, A, S of a version-2 or version-3 file (stream after the version
// byte) into counts: 1 when the reader's checks of the whole file pass,
// else 0. The stream's position afterwards is undefined.
int MusicFileCounts(FILE *stream, uint32_t counts[3]);

// Path of the temporary file of a save of musicFile into out (size n):
// its directory part followed by "spw.sw9". 0 when it does not fit.
int MusicTempPath(const char *musicFile, char *out, size_t n);

// The string pool's setters of the reader.
void StrPoolSetArtistName(XHandle h, const char *text);
void StrPoolSetAlbumTitle(XHandle h, const char *text);
void StrPoolSetAlbumCharField1(XHandle h, const char *text);
void StrPoolSetAlbumCharField2(XHandle h, const char *text);
void StrPoolSetSongTitle(XHandle h, const char *text);

#endif
