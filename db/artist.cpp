// Artist records.
#include "db/artist.h"

#include "db/recbytes.h"
#include "platform/assert.h"
#include "shell/startup.h"

enum { A_INDEX = 0, A_NAME = 2, A_FIRST_SONG = 52, A_PREV = 56, A_NEXT = 60 };

static uint8_t *Lock(HArtist hartist, int line)
{
    SPW_ASSERT_TEXT(hartist.h, "hartist.h", "artist", line);
    uint8_t *partist = XLock(hartist);
    SPW_ASSERT(partist, "artist", line + 1);
    return partist;
}

static int16_t GetI16(HArtist h, int off, int line)
{
    uint8_t *p = Lock(h, line);
    int16_t v = RdI16(p + off);
    XUnlock(p);
    return v;
}

static void SetI16(HArtist h, int off, int16_t v, int line)
{
    uint8_t *p = Lock(h, line);
    WrI16(p + off, v);
    XDirty(p);
    XUnlock(p);
}

static XHandle GetH(HArtist h, int off, int line)
{
    uint8_t *p = Lock(h, line);
    XHandle v = {RdU32(p + off)};
    XUnlock(p);
    return v;
}

static void SetH(HArtist h, int off, XHandle v, int line)
{
    uint8_t *p = Lock(h, line);
    WrU32(p + off, v.h);
    XDirty(p);
    XUnlock(p);
}

HArtist ArtistNew(int16_t nameLen)
{
    (void)nameLen;  // fixed-size records
    HArtist h = XAlloc(ARTIST_RECORD_SIZE);
    if (!XVerify(h)) OutOfMemory("artist", 62);
    return h;
}

int16_t IGetArtistIndex(HArtist hartist) { return GetI16(hartist, A_INDEX, 80); }
void ISetArtistIndex(HArtist hartist, int16_t index) { SetI16(hartist, A_INDEX, index, 90); }

char *IGetArtistName(HArtist hartist, char *buf, int16_t n)
{
    uint8_t *p = Lock(hartist, 100);
    CopyTextOut(p + A_NAME, TITLE_SIZE, buf, n);
    XUnlock(p);
    return buf;
}

void ISetArtistName(HArtist hartist, const char *text)
{
    uint8_t *p = Lock(hartist, 110);
    CopyTextIn(p + A_NAME, TITLE_SIZE, text);
    XDirty(p);
    XUnlock(p);
}

HSong IGetArtistFirstSong(HArtist hartist) { return GetH(hartist, A_FIRST_SONG, 120); }
void ISetArtistFirstSong(HArtist hartist, HSong song) { SetH(hartist, A_FIRST_SONG, song, 130); }
HArtist IGetArtistPrev(HArtist hartist) { return GetH(hartist, A_PREV, 140); }
void ISetArtistPrev(HArtist hartist, HArtist prev) { SetH(hartist, A_PREV, prev, 150); }
HArtist IGetArtistNext(HArtist hartist) { return GetH(hartist, A_NEXT, 160); }
void ISetArtistNext(HArtist hartist, HArtist next) { SetH(hartist, A_NEXT, next, 170); }
