// The music records: handles, text widths, media codes and the user-field
// definitions that travel with the records.
//
// Artist, Album and Song records live in the record store behind 32-bit
// handles and are reached only through the accessors of artist.h, album.h
// and song.h (each locks the record, copies one field and unlocks it).
// Screens and reports use the query layer (query.h) instead.
#ifndef SPW_DB_RECORDS_H
#define SPW_DB_RECORDS_H

#include <cstdint>

#include "store/xmalloc.h"

typedef XHandle HArtist;
typedef XHandle HAlbum;
typedef XHandle HSong;

constexpr int TITLE_SIZE = 50;        // name or title: 49 characters and the terminator
constexpr int CHAR_FIELD_SIZE = 26;   // character field: 25 characters and the terminator
constexpr int DISPLAY_LINE_LEN = 36;  // columns of a song's display line
constexpr int ALBUM_MAX_SONGS = 100;  // songs an album gets through the program

// Media codes; the text of code m is mediaName[m - 1].
enum {
    MEDIA_CD = 1,
    MEDIA_LP = 2,
    MEDIA_CASSETTE = 3,
    MEDIA_DAT = 4,
    MEDIA_45 = 5,
    MEDIA_3IN_CD = 6,
    MEDIA_CNT = 6,
};
extern const char *const mediaName[MEDIA_CNT];

// Definitions of the four user-defined album fields. In memory a plain
// record; in the music file exactly USER_FIELD_DEFS_SIZE bytes, converted by
// UserFieldsToBytes / UserFieldsFromBytes (int16 values little-endian):
//   0 fieldName[4][21], 84 menuChoiceCnt[2], 88 charFieldUsed[2],
//   92 menuChoice[0][10][15], 242 menuChoice[1][10][15].
constexpr int USER_FIELD_NAME_SIZE = 21;
constexpr int USER_MENU_CHOICES = 10;
constexpr int USER_CHOICE_SIZE = 15;
constexpr int USER_FIELD_DEFS_SIZE = 392;

struct UserFieldDefs {
    char fieldName[4][USER_FIELD_NAME_SIZE];  // Menu 1, Menu 2, Char 1, Char 2
    int16_t menuChoiceCnt[2];                 // 0 = menu field not used, else 1-10
    int16_t charFieldUsed[2];                 // 1 = character field used
    char menuChoice[2][USER_MENU_CHOICES][USER_CHOICE_SIZE];
};

// The one instance, held by the music database (all zero at start).
extern UserFieldDefs userFields;

void UserFieldsToBytes(const UserFieldDefs *uf, uint8_t out[USER_FIELD_DEFS_SIZE]);
void UserFieldsFromBytes(UserFieldDefs *uf, const uint8_t in[USER_FIELD_DEFS_SIZE]);

#include "db/artist.h"
#include "db/album.h"
#include "db/song.h"

#endif
