// Album records: constructor and field accessors.
//
// Layout (bytes), extended-memory edition (XMALLOC_ITEM_SIZE in all):
// 0 index, 2 title[50], 52 media, 54 menuField1, 56 menuField2,
// 58 charField1[26], 84 charField2[26], 110 firstSong, 114 prev, 118 next.
// Conventional-memory edition: 0 index, 2 title, 6 media, 8 menuField1,
// 10 menuField2, 12 charField1, 16 charField2, 20 firstSong, 24 prev,
// 28 next, then the title, Character Field 1 and Character Field 2 at the
// lengths AlbumNew was given, each with its terminator (the text fields
// are references to them). Accessor rules as for artists: text getters are
// bounded copies (zero-filled, unterminated when the text fills n), setters
// never write past the room of their field and always terminate.
#ifndef SPW_DB_ALBUM_H
#define SPW_DB_ALBUM_H

#include <cstdint>

#include "db/records.h"

constexpr int ALBUM_RECORD_SIZE = 122;  // a fixed-size record

// New record for texts of these lengths (fields undefined).
HAlbum AlbumNew(int16_t titleLen, int16_t charField1Len, int16_t charField2Len);

int16_t IGetAlbumIndex(HAlbum halbum);
void ISetAlbumIndex(HAlbum halbum, int16_t index);
char *IGetAlbumTitle(HAlbum halbum, char *buf, int16_t n);
void ISetAlbumTitle(HAlbum halbum, const char *text);
int16_t IGetAlbumMedia(HAlbum halbum);
void ISetAlbumMedia(HAlbum halbum, int16_t media);
int16_t IGetAlbumMenuField1(HAlbum halbum);
void ISetAlbumMenuField1(HAlbum halbum, int16_t value);
int16_t IGetAlbumMenuField2(HAlbum halbum);
void ISetAlbumMenuField2(HAlbum halbum, int16_t value);
char *IGetAlbumCharField1(HAlbum halbum, char *buf, int16_t n);
void ISetAlbumCharField1(HAlbum halbum, const char *text);
char *IGetAlbumCharField2(HAlbum halbum, char *buf, int16_t n);
void ISetAlbumCharField2(HAlbum halbum, const char *text);
HSong IGetAlbumFirstSong(HAlbum halbum);
void ISetAlbumFirstSong(HAlbum halbum, HSong song);
HAlbum IGetAlbumPrev(HAlbum halbum);
void ISetAlbumPrev(HAlbum halbum, HAlbum prev);
HAlbum IGetAlbumNext(HAlbum halbum);
void ISetAlbumNext(HAlbum halbum, HAlbum next);

#endif
