// Records of the conventional-memory edition: every record is one far-heap
// block, its fixed fields followed by a text area sized for its texts.
//
// A text field holds a 32-bit reference into the record's own text area:
// the text's offset from the record's start in the low 16 bits, the bytes
// it may use (terminator included) in the high 16 bits. It is set by the
// constructor and never changed, so a setter can cut a text to the room
// the record was built with instead of writing past the block.
#include "db/reclayout.h"

#include "db/recbytes.h"
#include "db/records.h"
#include "platform/assert.h"

const ArtistLayout artistAt = {0, 2, 6, 10, 14};
const AlbumLayout albumAt = {0, 2, 6, 8, 10, 12, 16, 20, 24, 28};
const SongLayout songAt = {0, 2, 6, 8, 45, 49, 53, 55, 59, 63, 67};

constexpr uint32_t ARTIST_FIXED = 18, ALBUM_FIXED = 32, SONG_FIXED = 71;
static_assert(8 + DISPLAY_LINE_LEN + 1 == 45, "song layout");

// A record is at most 0xFFFF bytes, the largest size XAlloc takes.
constexpr uint32_t RECORD_MAX = 0xFFFF;

// The merge renames a duplicate artist to a three-character mark; every
// artist record has room for it.
constexpr uint32_t ARTIST_NAME_MIN = 3;

uint8_t *RecText(uint8_t *rec, int off, int fieldSize, int *room)
{
    (void)fieldSize;
    uint32_t ref = RdU32(rec + off);
    *room = (int)(ref >> 16);
    return rec + (ref & 0xFFFF);
}

// A damaged file can bring a negative length; it is taken as 0.
static uint32_t Len(int16_t len) { return len < 0 ? 0 : (uint32_t)len; }

// Points the text field at off to room bytes at *next and terminates it.
static void PlaceText(uint8_t *p, int off, uint32_t *next, uint32_t room)
{
    WrU32(p + off, *next | (room << 16));
    p[*next] = 0;
    *next += room;
}

static uint8_t *LockNew(XHandle h, const char *module, int line)
{
    uint8_t *p = XLock(h);
    SPW_ASSERT(p, module, line);
    return p;
}

// Room for the name: at least the merge's mark.
static uint32_t NameRoom(int16_t nameLen)
{
    uint32_t len = Len(nameLen);
    return len < ARTIST_NAME_MIN ? ARTIST_NAME_MIN : len;
}

// The three text lengths an album is built with, cut so the record fits.
static void AlbumRoom(int16_t titleLen, int16_t charField1Len, int16_t charField2Len, uint32_t len[3])
{
    uint32_t left = RECORD_MAX - ALBUM_FIXED - 3;
    len[0] = Len(titleLen), len[1] = Len(charField1Len), len[2] = Len(charField2Len);
    for (int i = 0; i < 3; i++) {
        if (len[i] > left) len[i] = left;
        left -= len[i];
    }
}

uint64_t ArtistNewBytes(int16_t nameLen)
{
    return XAllocBytes((int16_t)(uint16_t)(ARTIST_FIXED + NameRoom(nameLen) + 1));
}

uint64_t AlbumNewBytes(int16_t titleLen, int16_t charField1Len, int16_t charField2Len)
{
    uint32_t len[3];
    AlbumRoom(titleLen, charField1Len, charField2Len, len);
    return XAllocBytes((int16_t)(uint16_t)(ALBUM_FIXED + len[0] + len[1] + len[2] + 3));
}

uint64_t SongNewBytes(int16_t titleLen)
{
    return XAllocBytes((int16_t)(uint16_t)(SONG_FIXED + Len(titleLen) + 1));
}

HArtist ArtistNew(int16_t nameLen)
{
    uint32_t len = NameRoom(nameLen);
    HArtist h = XAlloc((int16_t)(uint16_t)(ARTIST_FIXED + len + 1));
    if (!XVerify(h)) OutOfMemory("artist", 65);
    uint8_t *p = LockNew(h, "artist", 66);
    uint32_t next = ARTIST_FIXED;
    PlaceText(p, artistAt.name, &next, len + 1);
    WrU32(p + artistAt.firstSong, 0);
    XDirty(p);
    XUnlock(p);
    return h;
}

HAlbum AlbumNew(int16_t titleLen, int16_t charField1Len, int16_t charField2Len)
{
    uint32_t len[3];
    AlbumRoom(titleLen, charField1Len, charField2Len, len);
    uint32_t t = len[0], c1 = len[1], c2 = len[2];
    HAlbum h = XAlloc((int16_t)(uint16_t)(ALBUM_FIXED + t + c1 + c2 + 3));
    if (!XVerify(h)) OutOfMemory("album", 73);
    uint8_t *p = LockNew(h, "album", 74);
    uint32_t next = ALBUM_FIXED;
    PlaceText(p, albumAt.title, &next, t + 1);
    PlaceText(p, albumAt.charField1, &next, c1 + 1);
    PlaceText(p, albumAt.charField2, &next, c2 + 1);
    XDirty(p);
    XUnlock(p);
    return h;
}

HSong SongNew(int16_t titleLen)
{
    uint32_t len = Len(titleLen);
    HSong h = XAlloc((int16_t)(uint16_t)(SONG_FIXED + len + 1));
    if (!XVerify(h)) OutOfMemory("song", 72);
    uint8_t *p = LockNew(h, "song", 73);
    uint32_t next = SONG_FIXED;
    PlaceText(p, songAt.title, &next, len + 1);
    WrU32(p + songAt.nextSongByArtist, 0);
    XDirty(p);
    XUnlock(p);
    return h;
}
