// Version-1 music files (read only) and their repair.
//
// File (little-endian): version byte 1, artist count R (uint16), R names,
// album count A (uint16), A albums (media int16, title), song count S
// (uint16), S songs (time int16, artist index uint16, album index uint16,
// track int16, title). Every text is a length byte L (text length + 1)
// followed by L bytes, the text and its zero.
//
// ReadMusicFileV1 (declared in db.h) checks the whole file before it
// changes anything: a short file, an artist or album index at or above its
// count or a media code outside 1-6 gives "Could not read database file."
// and nothing is read. Texts are cut to the record fields (49 characters,
// at the first zero byte). A file too big for the record store is refused
// with "There is not enough memory left to load the database".
//
// Repair: an album with two songs of the same track number is damaged; it
// is not kept, nor are its songs, and artists left without songs go. Each
// lost album is appended to the report "muserror.txt" (never truncated)
// under a header naming the file, and the user is told. The repaired
// database is saved to the configured music file only when the damaged
// file is that file and nothing else was in memory; otherwise (the sample
// database, a merge) the repair stays in memory with dbChanged set. When
// that save fails the box says so instead of "It has been fixed." (the
// repair stays in memory, dbChanged set).
#ifndef SPW_DB_DBV1_H
#define SPW_DB_DBV1_H

#include <cstdint>
#include <cstdio>

// Name of the repair report, in the current directory.
extern const char V1_REPORT_FILE[];

// Reads the counts R, A, S of a version-1 file (stream after the version
// byte) into counts; 1 when the file is well formed, else 0. The stream's
// position afterwards is undefined.
int V1FileCounts(FILE *stream, uint32_t counts[3]);

#endif
