// Album records.
#include "db/album.h"

#include "db/recbytes.h"
#include "platform/assert.h"
#include "shell/startup.h"

enum {
    B_INDEX = 0, B_TITLE = 2, B_MEDIA = 52, B_MENU1 = 54, B_MENU2 = 56,
    B_CHAR1 = 58, B_CHAR2 = 84, B_FIRST_SONG = 110, B_PREV = 114, B_NEXT = 118,
};
static_assert(B_NEXT + 4 == ALBUM_RECORD_SIZE, "album layout");

static uint8_t *Lock(HAlbum halbum, int line)
{
    SPW_ASSERT_TEXT(halbum.h, "halbum.h", "album", line);
    uint8_t *p = XLock(halbum);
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

static void SetI16(HAlbum h, int off, int16_t v, int line)
{
    uint8_t *p = Lock(h, line);
    WrI16(p + off, v);
    XDirty(p);
    XUnlock(p);
}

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

static char *GetText(HAlbum h, int off, int size, char *buf, int16_t n, int line)
{
    uint8_t *p = Lock(h, line);
    CopyTextOut(p + off, size, buf, n);
    XUnlock(p);
    return buf;
}

static void SetText(HAlbum h, int off, int size, const char *text, int line)
{
    uint8_t *p = Lock(h, line);
    CopyTextIn(p + off, size, text);
    XDirty(p);
    XUnlock(p);
}

HAlbum AlbumNew(int16_t titleLen, int16_t charField1Len, int16_t charField2Len)
{
    (void)titleLen, (void)charField1Len, (void)charField2Len;  // fixed-size records
    HAlbum h = XAlloc(ALBUM_RECORD_SIZE);
    if (!XVerify(h)) OutOfMemory("album", 70);
    return h;
}

int16_t IGetAlbumIndex(HAlbum halbum) { return GetI16(halbum, B_INDEX, 90); }
void ISetAlbumIndex(HAlbum halbum, int16_t index) { SetI16(halbum, B_INDEX, index, 100); }
char *IGetAlbumTitle(HAlbum halbum, char *buf, int16_t n) { return GetText(halbum, B_TITLE, TITLE_SIZE, buf, n, 110); }
void ISetAlbumTitle(HAlbum halbum, const char *text) { SetText(halbum, B_TITLE, TITLE_SIZE, text, 120); }
int16_t IGetAlbumMedia(HAlbum halbum) { return GetI16(halbum, B_MEDIA, 130); }
void ISetAlbumMedia(HAlbum halbum, int16_t media) { SetI16(halbum, B_MEDIA, media, 140); }
int16_t IGetAlbumMenuField1(HAlbum halbum) { return GetI16(halbum, B_MENU1, 150); }
void ISetAlbumMenuField1(HAlbum halbum, int16_t value) { SetI16(halbum, B_MENU1, value, 160); }
int16_t IGetAlbumMenuField2(HAlbum halbum) { return GetI16(halbum, B_MENU2, 170); }
void ISetAlbumMenuField2(HAlbum halbum, int16_t value) { SetI16(halbum, B_MENU2, value, 180); }
char *IGetAlbumCharField1(HAlbum halbum, char *buf, int16_t n)
{
    return GetText(halbum, B_CHAR1, CHAR_FIELD_SIZE, buf, n, 190);
}
void ISetAlbumCharField1(HAlbum halbum, const char *text) { SetText(halbum, B_CHAR1, CHAR_FIELD_SIZE, text, 200); }
char *IGetAlbumCharField2(HAlbum halbum, char *buf, int16_t n)
{
    return GetText(halbum, B_CHAR2, CHAR_FIELD_SIZE, buf, n, 210);
}
void ISetAlbumCharField2(HAlbum halbum, const char *text) { SetText(halbum, B_CHAR2, CHAR_FIELD_SIZE, text, 220); }
HSong IGetAlbumFirstSong(HAlbum halbum) { return GetH(halbum, B_FIRST_SONG, 230); }
void ISetAlbumFirstSong(HAlbum halbum, HSong song) { SetH(halbum, B_FIRST_SONG, song, 240); }
HAlbum IGetAlbumPrev(HAlbum halbum) { return GetH(halbum, B_PREV, 250); }
void ISetAlbumPrev(HAlbum halbum, HAlbum prev) { SetH(halbum, B_PREV, prev, 260); }
HAlbum IGetAlbumNext(HAlbum halbum) { return GetH(halbum, B_NEXT, 270); }
void ISetAlbumNext(HAlbum halbum, HAlbum next) { SetH(halbum, B_NEXT, next, 280); }
