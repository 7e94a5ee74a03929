// Records of the extended-memory edition: every record is one fixed-size
// store item, its texts in fixed fields of TITLE_SIZE or CHAR_FIELD_SIZE.
#include "db/reclayout.h"

#include "db/records.h"
#include "platform/assert.h"

const ArtistLayout artistAt = {0, 2, 52, 56, 60};
const AlbumLayout albumAt = {0, 2, 52, 54, 56, 58, 84, 110, 114, 118};
const SongLayout songAt = {0, 2, 52, 54, 91, 95, 99, 101, 105, 109, 113};

static_assert(60 + 4 == ARTIST_RECORD_SIZE, "artist layout");
static_assert(2 + TITLE_SIZE == 52 && 58 + CHAR_FIELD_SIZE == 84 && 84 + CHAR_FIELD_SIZE == 110, "album layout");
static_assert(118 + 4 == ALBUM_RECORD_SIZE, "album layout");
static_assert(54 + DISPLAY_LINE_LEN + 1 == 91 && 113 + 4 == SONG_RECORD_SIZE, "song layout");

uint8_t *RecText(uint8_t *rec, int off, int fieldSize, int *room)
{
    *room = fieldSize;
    return rec + off;
}

// The lengths are not used: every record takes one item.
uint64_t ArtistNewBytes(int16_t) { return XAllocBytes(ARTIST_RECORD_SIZE); }
uint64_t AlbumNewBytes(int16_t, int16_t, int16_t) { return XAllocBytes(ALBUM_RECORD_SIZE); }
uint64_t SongNewBytes(int16_t) { return XAllocBytes(SONG_RECORD_SIZE); }

HArtist ArtistNew(int16_t nameLen)
{
    (void)nameLen;
    HArtist h = XAlloc(ARTIST_RECORD_SIZE);
    if (!XVerify(h)) OutOfMemory("artist", 62);
    return h;
}

HAlbum AlbumNew(int16_t titleLen, int16_t charField1Len, int16_t charField2Len)
{
    (void)titleLen, (void)charField1Len, (void)charField2Len;
    HAlbum h = XAlloc(ALBUM_RECORD_SIZE);
    if (!XVerify(h)) OutOfMemory("album", 70);
    return h;
}

HSong SongNew(int16_t titleLen)
{
    (void)titleLen;
    HSong h = XAlloc(SONG_RECORD_SIZE);
    if (!XVerify(h)) OutOfMemory("song", 69);
    return h;
}
