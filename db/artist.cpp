// Artist records: the field accessors (the constructor is the edition's,
// in rectext_xms.cpp or rectext_conv.cpp).
#include "db/artist.h"

#include "db/recbytes.h"
#include "db/reclayout.h"
#include "platform/assert.h"

// Moves single fields between an artist record and the caller, with one lock and one unlock per
// call. Integer and link accessors go through shared typed helpers, while the name, the one text
// field here, has its own getter and setter. Neighbouring records are not touched, so a list
// insertion such as the one in AddArtist takes several of these calls.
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

// Stores the bare handle value without locking or checking the record it names, so a null handle
// can be written to end a list.
static void SetH(HArtist h, int off, XHandle v, int line)
{
    uint8_t *p = Lock(h, line);
    WrU32(p + off, v.h);
    XDirty(p);
    XUnlock(p);
}

int16_t IGetArtistIndex(HArtist hartist) { return GetI16(hartist, artistAt.index, 80); }
void ISetArtistIndex(HArtist hartist, int16_t index) { SetI16(hartist, artistAt.index, index, 90); }

char *IGetArtistName(HArtist hartist, char *buf, int16_t n)
{
    uint8_t *p = Lock(hartist, 100);
    int room;
    const uint8_t *text = RecText(p, artistAt.name, TITLE_SIZE, &room);
    CopyTextOut(text, room, buf, n);
    XUnlock(p);
    return buf;
}

// The copy is bounded by room, which RecText reports for this record, so a name longer than the
// record was made for is cut.
void ISetArtistName(HArtist hartist, const char *text)
{
    uint8_t *p = Lock(hartist, 110);
    int room;
    uint8_t *field = RecText(p, artistAt.name, TITLE_SIZE, &room);
    CopyTextIn(field, room, text);
    XDirty(p);
    XUnlock(p);
}

HSong IGetArtistFirstSong(HArtist hartist) { return GetH(hartist, artistAt.firstSong, 120); }
void ISetArtistFirstSong(HArtist hartist, HSong song) { SetH(hartist, artistAt.firstSong, song, 130); }
HArtist IGetArtistPrev(HArtist hartist) { return GetH(hartist, artistAt.prev, 140); }
void ISetArtistPrev(HArtist hartist, HArtist prev) { SetH(hartist, artistAt.prev, prev, 150); }
HArtist IGetArtistNext(HArtist hartist) { return GetH(hartist, artistAt.next, 160); }
void ISetArtistNext(HArtist hartist, HArtist next) { SetH(hartist, artistAt.next, next, 170); }
