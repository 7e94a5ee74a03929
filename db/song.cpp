// Song records: the field accessors and the display line (the constructor
// is the edition's).
#include "db/song.h"

#include <cstring>

#include "db/recbytes.h"
#include "db/reclayout.h"
#include "platform/assert.h"

// Gives access to single fields of a song record by locking it, copying one value at an offset
// from songAt and unlocking it again. Lock asserts that the handle is not null and that the lock
// succeeded, reporting line and line + 1, so the number an accessor passes identifies it in a
// failure. No record pointer leaves an accessor. The display line is derived from title and time,
// and is cached in the record.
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

// The record is marked dirty while it is still locked, since XDirty takes the locked pointer. The
// other setters keep the same order.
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

// The time is in seconds. 65 gives m = 1 and s = 5, so columns 30 and 31 stay blank and the line
// ends in "  1:05"; 6005 gives m = 100 and fills column 30 too, "100:05". The blanks set first
// also pad a short title.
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

int16_t IGetSongIndex(HSong hsong) { return GetI16(hsong, songAt.index, 100); }
void ISetSongIndex(HSong hsong, int16_t index) { SetI16(hsong, songAt.index, index, 110); }

// n must be at least 1. CopyTextOut adds no terminator when the text fills buf, so the last byte
// is overwritten: with n = 10 a longer title comes back as 9 characters.
char *IGetSongTitle(HSong hsong, char *buf, int16_t n)
{
    uint8_t *p = Lock(hsong, 120);
    int room;
    const uint8_t *text = RecText(p, songAt.title, TITLE_SIZE, &room);
    CopyTextOut(text, room, buf, n);
    XUnlock(p);
    buf[n - 1] = 0;
    return buf;
}

// Cuts the text to the room of the record. A display line built earlier is not touched, so it
// keeps showing the old title until it is cleared; the same holds for ISetSongTime.
void ISetSongTitle(HSong hsong, const char *text)
{
    uint8_t *p = Lock(hsong, 130);
    int room;
    uint8_t *field = RecText(p, songAt.title, TITLE_SIZE, &room);
    CopyTextIn(field, room, text);
    XDirty(p);
    XUnlock(p);
}

int16_t IGetSongTime(HSong hsong) { return GetI16(hsong, songAt.time, 140); }
void ISetSongTime(HSong hsong, int16_t time) { SetI16(hsong, songAt.time, time, 150); }

// Needs n of at least 37 to return the whole line with its terminator.
char *IGetSongDisplayLine(HSong hsong, char *buf, int16_t n)
{
    uint8_t *p = Lock(hsong, 160);
    // A first byte of 0 means not built yet. A built line cannot start with 0, because an empty
    // title leaves a blank there. SongNew does not set this byte, so a new record needs its
    // display line cleared before the first call.
    if (p[songAt.displayLine] == 0) {
        char title[TITLE_SIZE];  // the line shows at most 29 characters
        int room;
        const uint8_t *text = RecText(p, songAt.title, TITLE_SIZE, &room);
        CopyTextOut(text, room, title, TITLE_SIZE);
        title[TITLE_SIZE - 1] = 0;
        char line[DISPLAY_LINE_LEN + 1];
        SongBuildDisplayLine(title, RdI16(p + songAt.time), line);
        memcpy(p + songAt.displayLine, line, DISPLAY_LINE_LEN + 1);
        XDirty(p);
    }
    CopyTextOut(p + songAt.displayLine, DISPLAY_LINE_LEN + 1, buf, n);
    XUnlock(p);
    return buf;
}

// An empty text zero-fills the field, which makes the next IGetSongDisplayLine build the line
// again from the current title and time.
void ISetSongDisplayLine(HSong hsong, const char *text)
{
    uint8_t *p = Lock(hsong, 170);
    CopyTextIn(p + songAt.displayLine, DISPLAY_LINE_LEN + 1, text);
    XDirty(p);
    XUnlock(p);
}

HArtist IGetSongArtist(HSong hsong) { return GetH(hsong, songAt.artist, 180); }
void ISetSongArtist(HSong hsong, HArtist artist) { SetH(hsong, songAt.artist, artist, 190); }
HAlbum IGetSongAlbum(HSong hsong) { return GetH(hsong, songAt.album, 200); }
void ISetSongAlbum(HSong hsong, HAlbum album) { SetH(hsong, songAt.album, album, 210); }
int16_t IGetSongTrack(HSong hsong) { return GetI16(hsong, songAt.track, 220); }
void ISetSongTrack(HSong hsong, int16_t track) { SetI16(hsong, songAt.track, track, 230); }
HSong IGetSongNextSongOnAlbum(HSong hsong) { return GetH(hsong, songAt.nextSongOnAlbum, 240); }
void ISetSongNextSongOnAlbum(HSong hsong, HSong next) { SetH(hsong, songAt.nextSongOnAlbum, next, 250); }
HSong IGetSongNextSongByArtist(HSong hsong) { return GetH(hsong, songAt.nextSongByArtist, 260); }
void ISetSongNextSongByArtist(HSong hsong, HSong next) { SetH(hsong, songAt.nextSongByArtist, next, 270); }
HSong IGetSongPrev(HSong hsong) { return GetH(hsong, songAt.prev, 280); }
void ISetSongPrev(HSong hsong, HSong prev) { SetH(hsong, songAt.prev, prev, 290); }
HSong IGetSongNext(HSong hsong) { return GetH(hsong, songAt.next, 300); }
void ISetSongNext(HSong hsong, HSong next) { SetH(hsong, songAt.next, next, 310); }
