// Artist records: constructor and field accessors.
//
// Layout (bytes), extended-memory edition: 0 index int16, 2 name[50],
// 52 firstSong, 56 prev, 60 next (ARTIST_RECORD_SIZE). Conventional-memory
// edition: 0 index, 2 name (reference to the text area), 6 firstSong,
// 10 prev, 14 next, then the name's nameLen + 1 bytes (room for at least 3
// characters); ArtistNew there sets firstSong to null.
// Every accessor asserts a non-null handle, locks the record, copies one
// field and unlocks it. Text getters copy at most n bytes and zero-fill the
// rest (a text of n or more characters arrives unterminated); the name
// setter stores at most what the record holds (49 characters, or nameLen
// in the conventional edition) and always terminates.
#ifndef SPW_DB_ARTIST_H
#define SPW_DB_ARTIST_H

#include <cstdint>

#include "db/records.h"

constexpr int ARTIST_RECORD_SIZE = 64;  // a fixed-size record

// New record for a name of nameLen characters (other fields undefined);
// out of memory ends the program.
HArtist ArtistNew(int16_t nameLen);

int16_t IGetArtistIndex(HArtist hartist);
void ISetArtistIndex(HArtist hartist, int16_t index);
char *IGetArtistName(HArtist hartist, char *buf, int16_t n);
void ISetArtistName(HArtist hartist, const char *text);
HSong IGetArtistFirstSong(HArtist hartist);
void ISetArtistFirstSong(HArtist hartist, HSong song);
HArtist IGetArtistPrev(HArtist hartist);
void ISetArtistPrev(HArtist hartist, HArtist prev);
HArtist IGetArtistNext(HArtist hartist);
void ISetArtistNext(HArtist hartist, HArtist next);

#endif
