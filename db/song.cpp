// Song records and the display line.
#include "db/song.h"

#include <cstring>

#include "db/recbytes.h"
#include "platform/assert.h"
#include "shell/startup.h"

enum {
    S_INDEX = 0, S_TITLE = 2, S_TIME = 52, S_LINE = 54, S_ARTIST = 91, S_ALBUM = 95,
    S_TRACK = 99, S_NEXT_ON_ALBUM = 101, S_NEXT_BY_ARTIST = 105, S_PREV = 109, S_NEXT = 113,
};
static_assert(S_NEXT + 4 == SONG_RECORD_SIZE, "song layout");
static_assert(S_LINE + DISPLAY_LINE_LEN + 1 == S_ARTIST, "song layout");

static uint8_t *Lock(HSong hsong, int line)
{
    SPW_ASSERT_TEXT(hsong.h, "hsong.h", "song", line);
    uint8_t *p = XLock(hsong);
    SPW_ASSERT(p, "song", line + 1);
    return p;
}

static int16_t GetI16(HSong h, int off, int line)
{
    uint8_t *p = Lock(h, line);
    int16_t v = RdI16(p + off);
    XUnlock(p);
    return v;
}

static void SetI16(HSong h, int off, int16_t v, int line)
{
    uint8_t *p = Lock(h, line);
    WrI16(p + off, v);
    XDirty(p);
    XUnlock(p);
}

static XHandle GetH(HSong h, int off, int line)
{
    uint8_t *p = Lock(h, line);
    XHandle v = {RdU32(p + off)};
    XUnlock(p);
    return v;
}

static void SetH(HSong h, int off, XHandle v, int line)
{
    uint8_t *p = Lock(h, line);
    WrU32(p + off, v.h);
    XDirty(p);
    XUnlock(p);
}

HSong SongNew(int16_t titleLen)
{
    (void)titleLen;  // fixed-size records
    HSong h = XAlloc(SONG_RECORD_SIZE);
    if (!XVerify(h)) OutOfMemory("song", 69);
    return h;
}

void SongBuildDisplayLine(const char *title, int16_t time, char line[DISPLAY_LINE_LEN + 1])
{
    size_t len = strnlen(title, 30);
    memset(line, ' ', DISPLAY_LINE_LEN);
    memcpy(line, title, len < 29 ? len : 29);
    if (time <= 0) {
        memcpy(line + 30, " ??:??", 6);
    } else {
        int m = time / 60, s = time % 60;
        if (m >= 100) line[30] = (char)('0' + m / 100);  // at most 546 minutes
        if (m >= 10) line[31] = (char)('0' + m / 10 % 10);
        line[32] = (char)('0' + m % 10);
        line[33] = ':';
        line[34] = (char)('0' + s / 10);
        line[35] = (char)('0' + s % 10);
    }
    line[DISPLAY_LINE_LEN] = 0;
}

int16_t IGetSongIndex(HSong hsong) { return GetI16(hsong, S_INDEX, 100); }
void ISetSongIndex(HSong hsong, int16_t index) { SetI16(hsong, S_INDEX, index, 110); }

char *IGetSongTitle(HSong hsong, char *buf, int16_t n)
{
    uint8_t *p = Lock(hsong, 120);
    CopyTextOut(p + S_TITLE, TITLE_SIZE, buf, n);
    XUnlock(p);
    buf[n - 1] = 0;
    return buf;
}

void ISetSongTitle(HSong hsong, const char *text)
{
    uint8_t *p = Lock(hsong, 130);
    CopyTextIn(p + S_TITLE, TITLE_SIZE, text);
    XDirty(p);
    XUnlock(p);
}

int16_t IGetSongTime(HSong hsong) { return GetI16(hsong, S_TIME, 140); }
void ISetSongTime(HSong hsong, int16_t time) { SetI16(hsong, S_TIME, time, 150); }

char *IGetSongDisplayLine(HSong hsong, char *buf, int16_t n)
{
    uint8_t *p = Lock(hsong, 160);
    if (p[S_LINE] == 0) {
        char title[TITLE_SIZE];
        CopyTextOut(p + S_TITLE, TITLE_SIZE, title, TITLE_SIZE);
        title[TITLE_SIZE - 1] = 0;
        char line[DISPLAY_LINE_LEN + 1];
        SongBuildDisplayLine(title, RdI16(p + S_TIME), line);
        memcpy(p + S_LINE, line, DISPLAY_LINE_LEN + 1);
        XDirty(p);
    }
    CopyTextOut(p + S_LINE, DISPLAY_LINE_LEN + 1, buf, n);
    XUnlock(p);
    return buf;
}

void ISetSongDisplayLine(HSong hsong, const char *text)
{
    uint8_t *p = Lock(hsong, 170);
    CopyTextIn(p + S_LINE, DISPLAY_LINE_LEN + 1, text);
    XDirty(p);
    XUnlock(p);
}

HArtist IGetSongArtist(HSong hsong) { return GetH(hsong, S_ARTIST, 180); }
void ISetSongArtist(HSong hsong, HArtist artist) { SetH(hsong, S_ARTIST, artist, 190); }
HAlbum IGetSongAlbum(HSong hsong) { return GetH(hsong, S_ALBUM, 200); }
void ISetSongAlbum(HSong hsong, HAlbum album) { SetH(hsong, S_ALBUM, album, 210); }
int16_t IGetSongTrack(HSong hsong) { return GetI16(hsong, S_TRACK, 220); }
void ISetSongTrack(HSong hsong, int16_t track) { SetI16(hsong, S_TRACK, track, 230); }
HSong IGetSongNextSongOnAlbum(HSong hsong) { return GetH(hsong, S_NEXT_ON_ALBUM, 240); }
void ISetSongNextSongOnAlbum(HSong hsong, HSong next) { SetH(hsong, S_NEXT_ON_ALBUM, next, 250); }
HSong IGetSongNextSongByArtist(HSong hsong) { return GetH(hsong, S_NEXT_BY_ARTIST, 260); }
void ISetSongNextSongByArtist(HSong hsong, HSong next) { SetH(hsong, S_NEXT_BY_ARTIST, next, 270); }
HSong IGetSongPrev(HSong hsong) { return GetH(hsong, S_PREV, 280); }
void ISetSongPrev(HSong hsong, HSong prev) { SetH(hsong, S_PREV, prev, 290); }
HSong IGetSongNext(HSong hsong) { return GetH(hsong, S_NEXT, 300); }
void ISetSongNext(HSong hsong, HSong next) { SetH(hsong, S_NEXT, next, 310); }
