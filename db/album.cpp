// Album records: the field accessors (the constructor is the edition's).
#include "db/album.h"

#include "db/recbytes.h"
#include "db/reclayout.h"
#include "platform/assert.h"

// Reads and writes single fields of an album record that lives behind a handle. Each public
// accessor hands an offset from albumAt and its own assertion number to a typed helper; the helper
// locks the record, moves one value between the record's bytes and the caller, and unlocks it. The
// prev, next and firstSong setters change this record alone, so keeping the neighbours' links in
// step is left to the caller.
static uint8_t *Lock(HAlbum halbum, int line)
{
    SPW_ASSERT_TEXT(halbum.h, "halbum.h", "album", line);
    uint8_t *p = XLock(halbum);
    // A null handle and a failed lock report different numbers: ISetAlbumMedia passes 140, so the
    // first shows 140 and the second 141.
    SPW_ASSERT(p, "album", line + 1);
    return p;
}

static int16_t GetI16(HAlbum h, int off, int line)
{
    uint8_t *p = Lock(h, line);
    int16_t v = RdI16(p + off);
    XUnlock(p);
    return v;
}

// XDirty comes after the write and before XUnlock, while p still points into the locked record.
static void SetI16(HAlbum h, int off, int16_t v, int line)
{
    uint8_t *p = Lock(h, line);
    WrI16(p + off, v);
    XDirty(p);
    XUnlock(p);
}

// Song and album links share this getter, because a handle of either kind is stored as one 32-bit
// value.
static XHandle GetH(HAlbum h, int off, int line)
{
    uint8_t *p = Lock(h, line);
    XHandle v = {RdU32(p + off)};
    XUnlock(p);
    return v;
}

static void SetH(HAlbum h, int off, XHandle v, int line)
{
    uint8_t *p = Lock(h, line);
    WrU32(p + off, v.h);
    XDirty(p);
    XUnlock(p);
}

// The offset alone does not say where the text is: RecText resolves it to the text and its room.
// The copy is made before XUnlock because text points into the locked record.
static char *GetText(HAlbum h, int off, int size, char *buf, int16_t n, int line)
{
    uint8_t *p = Lock(h, line);
    int room;
    const uint8_t *text = RecText(p, off, size, &room);
    CopyTextOut(text, room, buf, n);
    XUnlock(p);
    return buf;
}

static void SetText(HAlbum h, int off, int size, const char *text, int line)
{
    uint8_t *p = Lock(h, line);
    int room;
    uint8_t *field = RecText(p, off, size, &room);
    CopyTextIn(field, room, text);
    XDirty(p);
    XUnlock(p);
}

int16_t IGetAlbumIndex(HAlbum halbum) { return GetI16(halbum, albumAt.index, 90); }
void ISetAlbumIndex(HAlbum halbum, int16_t index) { SetI16(halbum, albumAt.index, index, 100); }
char *IGetAlbumTitle(HAlbum halbum, char *buf, int16_t n) { return GetText(halbum, albumAt.title, TITLE_SIZE, buf, n, 110); }
void ISetAlbumTitle(HAlbum halbum, const char *text) { SetText(halbum, albumAt.title, TITLE_SIZE, text, 120); }
int16_t IGetAlbumMedia(HAlbum halbum) { return GetI16(halbum, albumAt.media, 130); }
void ISetAlbumMedia(HAlbum halbum, int16_t media) { SetI16(halbum, albumAt.media, media, 140); }
int16_t IGetAlbumMenuField1(HAlbum halbum) { return GetI16(halbum, albumAt.menuField1, 150); }
void ISetAlbumMenuField1(HAlbum halbum, int16_t value) { SetI16(halbum, albumAt.menuField1, value, 160); }
int16_t IGetAlbumMenuField2(HAlbum halbum) { return GetI16(halbum, albumAt.menuField2, 170); }
void ISetAlbumMenuField2(HAlbum halbum, int16_t value) { SetI16(halbum, albumAt.menuField2, value, 180); }
char *IGetAlbumCharField1(HAlbum halbum, char *buf, int16_t n)
{
    return GetText(halbum, albumAt.charField1, CHAR_FIELD_SIZE, buf, n, 190);
}
void ISetAlbumCharField1(HAlbum halbum, const char *text) { SetText(halbum, albumAt.charField1, CHAR_FIELD_SIZE, text, 200); }
char *IGetAlbumCharField2(HAlbum halbum, char *buf, int16_t n)
{
    return GetText(halbum, albumAt.charField2, CHAR_FIELD_SIZE, buf, n, 210);
}
void ISetAlbumCharField2(HAlbum halbum, const char *text) { SetText(halbum, albumAt.charField2, CHAR_FIELD_SIZE, text, 220); }
HSong IGetAlbumFirstSong(HAlbum halbum) { return GetH(halbum, albumAt.firstSong, 230); }
void ISetAlbumFirstSong(HAlbum halbum, HSong song) { SetH(halbum, albumAt.firstSong, song, 240); }
HAlbum IGetAlbumPrev(HAlbum halbum) { return GetH(halbum, albumAt.prev, 250); }
void ISetAlbumPrev(HAlbum halbum, HAlbum prev) { SetH(halbum, albumAt.prev, prev, 260); }
HAlbum IGetAlbumNext(HAlbum halbum) { return GetH(halbum, albumAt.next, 270); }
void ISetAlbumNext(HAlbum halbum, HAlbum next) { SetH(halbum, albumAt.next, next, 280); }
