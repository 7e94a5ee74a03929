// Artist records: constructor and field accessors.
//
// Layout (bytes): 0 index int16, 2 name[50], 52 firstSong, 56 prev, 60 next.
// Every accessor asserts a non-null handle, locks the record, copies one
// field and unlocks it. Text getters copy at most n bytes and zero-fill the
// rest (a text of n or more characters arrives unterminated); the name
// setter stores at most 49 characters and always terminates.
#ifndef SPW_DB_ARTIST_H
#define SPW_DB_ARTIST_H

#include <cstdint>

#include "db/records.h"

constexpr int ARTIST_RECORD_SIZE = 64;

// New record (fields undefined); out of memory ends the program.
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
