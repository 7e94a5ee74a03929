// Query layer: fills, comparators, the time sort and the thin getters.
#include "db/query.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "db/db.h"
#include "platform/assert.h"
#include "ui/msgbox.h"

uint8_t timeSort;

// Stores a handle as item i when the array has room for it.
static void Put(BigArray *ba, int32_t i, XHandle h)
{
    if (i < ba->itemCnt) BaLongSet(ba, i, h.h);
}

// Whole-list fills walk the list for its count and stop early should it end.
int16_t FillAlbumList(BigArray *ba, XHandle)
{
    int32_t i = 0;
    for (HAlbum a = albumList; XVerify(a) && i < albumCnt; a = IGetAlbumNext(a)) Put(ba, i++, a);
    return (int16_t)i;
}

int16_t FillArtistList(BigArray *ba, XHandle)
{
    int32_t i = 0;
    for (HArtist a = artistList; XVerify(a) && i < artistCnt; a = IGetArtistNext(a)) Put(ba, i++, a);
    return (int16_t)i;
}

int16_t FillSongList(BigArray *ba, XHandle)
{
    int32_t i = 0;
    for (HSong s = songList; XVerify(s) && i < songCnt; s = IGetSongNext(s)) Put(ba, i++, s);
    if (timeSort) SortSongsByTime(ba, i);
    return (int16_t)i;
}

int16_t FillAlbumSongs(BigArray *ba, HAlbum album)
{
    if (!XVerify(album)) return 0;
    int32_t n = 0;
    for (HSong s = IGetAlbumFirstSong(album); XVerify(s) && n < ba->itemCnt; s = IGetSongNextSongOnAlbum(s))
        BaLongSet(ba, n++, s.h);
    return (int16_t)n;
}

// Linear duplicate test over what has been stored so far.
static bool Stored(const BigArray *ba, int32_t n, uint32_t h)
{
    for (int32_t k = 0; k < n; k++)
        if (BaLongGet(ba, k) == h) return true;
    return false;
}

int16_t FillAlbumArtists(BigArray *ba, HAlbum album)
{
    if (!XVerify(album)) return 0;
    int32_t n = 0;
    for (HSong s = IGetAlbumFirstSong(album); XVerify(s) && n < ba->itemCnt; s = IGetSongNextSongOnAlbum(s)) {
        HArtist a = IGetSongArtist(s);
        if (!Stored(ba, n, a.h)) BaLongSet(ba, n++, a.h);
    }
    return (int16_t)n;
}

// Orders the first n items of ba by their index (as QueryCompareAlbumIndex
// or QueryCompareSongIndex would), reading each item's index once. The
// temporary array is the memory the sort must find in the record store.
static void SortByIndex(BigArray *ba, int32_t n, int16_t (*index)(XHandle), int line)
{
    BigArray *tmp = BaLongNew(n);
    if (!tmp) OutOfMemory("query", line);
    BaLongFree(tmp);
    std::vector<std::pair<uint16_t, uint32_t>> keys((size_t)n);
    for (int32_t k = 0; k < n; k++) {
        XHandle h = {BaLongGet(ba, k)};
        keys[(size_t)k] = {(uint16_t)index(h), h.h};
    }
    std::sort(keys.begin(), keys.end());
    for (int32_t k = 0; k < n; k++) BaLongSet(ba, k, keys[(size_t)k].second);
}

// An artist may have thousands of albums: the duplicate test is a hash set
// of the albums stored so far, so the fill is linear in the artist's songs.
int16_t FillArtistAlbums(BigArray *ba, HArtist artist)
{
    int32_t i = 0;
    std::unordered_set<uint32_t> stored;
    for (HSong s = IGetArtistFirstSong(artist); XVerify(s) && i < ba->itemCnt; s = IGetSongNextSongByArtist(s)) {
        HAlbum a = IGetSongAlbum(s);
        if (stored.insert(a.h).second) BaLongSet(ba, i++, a.h);
    }
    SPW_ASSERT(i, "query", 340);
    SortByIndex(ba, i, IGetAlbumIndex, 356);
    return (int16_t)i;
}

int16_t FillArtistSongs(BigArray *ba, HArtist artist)
{
    int32_t i = 0;
    for (HSong s = IGetArtistFirstSong(artist); XVerify(s) && i < ba->itemCnt; s = IGetSongNextSongByArtist(s))
        BaLongSet(ba, i++, s.h);
    SPW_ASSERT(i, "query", 390);
    SortByIndex(ba, i, IGetSongIndex, 403);
    return (int16_t)i;
}

int16_t FillSongAlbum(BigArray *ba, HSong song)
{
    BaLongSet(ba, 0, IGetSongAlbum(song).h);
    return 1;
}

int16_t FillSongArtist(BigArray *ba, HSong song)
{
    BaLongSet(ba, 0, IGetSongArtist(song).h);
    return 1;
}

// --- comparators (compare, never subtract: indexes go beyond 32,767) ------

static int Cmp16(uint16_t a, uint16_t b) { return a < b ? -1 : a > b ? 1 : 0; }

static XHandle Item(const void *p)
{
    XHandle h;
    memcpy(&h.h, p, 4);
    return h;
}

int QueryCompareAlbumIndex(const void *a, const void *b)
{
    return Cmp16((uint16_t)IGetAlbumIndex(Item(a)), (uint16_t)IGetAlbumIndex(Item(b)));
}

int QueryCompareSongIndex(const void *a, const void *b)
{
    return Cmp16((uint16_t)IGetSongIndex(Item(a)), (uint16_t)IGetSongIndex(Item(b)));
}

int QueryCompareSongTime(const void *a, const void *b)
{
    int16_t ta = GetSongTime(Item(a)), tb = GetSongTime(Item(b));
    if (ta != tb) return ta < tb ? -1 : 1;
    return QueryCompareSongIndex(a, b);
}

void SortSongsByTime(BigArray *ba, int32_t count)
{
    if (count <= 0) return;
    if (count > ba->itemCnt) count = ba->itemCnt;
    // The sort's working array is what memory must allow; without it the
    // list stays as it is.
    BigArray *tmp = BaLongNew(count);
    if (!tmp) {
        MsgError("There is not enough memory available to sort the songs");
        return;
    }
    // Same order as QueryCompareSongTime (time, then index), with each
    // song's two fields read once instead of at every comparison.
    std::vector<std::pair<uint64_t, uint32_t>> keys((size_t)count);
    for (int32_t k = 0; k < count; k++) {
        XHandle h = {BaLongGet(ba, k)};
        uint16_t time = (uint16_t)GetSongTime(h);
        uint16_t index = (uint16_t)IGetSongIndex(h);
        keys[(size_t)k] = {((uint64_t)time << 48) | ((uint64_t)index << 32) | (uint32_t)k, h.h};
    }
    std::sort(keys.begin(), keys.end());
    for (int32_t k = 0; k < count; k++) BaLongSet(tmp, k, keys[(size_t)k].second);
    for (int32_t k = 0; k < count; k++) BaLongSet(ba, k, BaLongGet(tmp, k));
    BaLongFree(tmp);
}

// --- getters ------------------------------------------------------------------

// Every reader of a song's time comes here: a time below zero, which only a
// music file can hold, is unknown like 0. The record keeps what was read,
// so a save writes it back unchanged.
int16_t GetSongTime(HSong song)
{
    int16_t t = IGetSongTime(song);
    return t < 0 ? 0 : t;
}
int16_t GetAlbumMedia(HAlbum album) { return IGetAlbumMedia(album); }
int16_t GetAlbumMenuField(HAlbum album, int16_t which)
{
    return which == 1 ? IGetAlbumMenuField1(album) : IGetAlbumMenuField2(album);
}
HArtist GetSongArtist(HSong song) { return IGetSongArtist(song); }
int16_t GetAlbumIndex(HAlbum album) { return IGetAlbumIndex(album); }
int16_t GetArtistIndex(HArtist artist) { return IGetArtistIndex(artist); }
int16_t GetSongIndex(HSong song) { return IGetSongIndex(song); }

char *GetAlbumTitle(HAlbum album, char *buf, int16_t n)
{
    IGetAlbumTitle(album, buf, n);
    buf[n - 1] = 0;
    return buf;
}

char *GetAlbumCharField(HAlbum album, int16_t which, char *buf, int16_t n)
{
    if (which == 1) IGetAlbumCharField1(album, buf, n); else IGetAlbumCharField2(album, buf, n);
    buf[n - 1] = 0;
    return buf;
}

char *GetAlbumCharField1(HAlbum album, char *buf, int16_t n) { return GetAlbumCharField(album, 1, buf, n); }
char *GetAlbumCharField2(HAlbum album, char *buf, int16_t n) { return GetAlbumCharField(album, 2, buf, n); }
char *GetSongTitle(HSong song, char *buf, int16_t n) { return IGetSongTitle(song, buf, n); }
char *GetSongDisplayLine(HSong song, char *buf, int16_t n) { return IGetSongDisplayLine(song, buf, n); }

char *GetArtistName(HArtist artist, char *buf, int16_t n)
{
    if (!XVerify(artist)) {
        memset(buf, 0, (size_t)n);
        return buf;
    }
    return IGetArtistName(artist, buf, n);
}

HArtist GetAlbumSoleArtist(HAlbum album)
{
    if (!XVerify(album)) return HArtist{0};
    HArtist sole = {0};
    for (HSong s = IGetAlbumFirstSong(album); XVerify(s); s = IGetSongNextSongOnAlbum(s)) {
        HArtist a = IGetSongArtist(s);
        if (!XVerify(sole)) sole = a;
        else if (a.h != sole.h) return HArtist{0};
    }
    return sole;
}

// --- longest texts --------------------------------------------------------------

int16_t MaxSongTitleLen()
{
    char buf[100];
    size_t m = 0;
    for (HSong s = songList; XVerify(s); s = IGetSongNext(s)) m = std::max(m, strlen(IGetSongTitle(s, buf, 100)));
    return (int16_t)m;
}

static size_t Len(const char *buf) { return strnlen(buf, 100); }

int16_t MaxAlbumTitleLen()
{
    char buf[100];
    size_t m = 0;
    for (HAlbum a = albumList; XVerify(a); a = IGetAlbumNext(a)) m = std::max(m, Len(IGetAlbumTitle(a, buf, 100)));
    return (int16_t)m;
}

int16_t MaxArtistNameLen()
{
    char buf[100];
    size_t m = 0;
    for (HArtist a = artistList; XVerify(a); a = IGetArtistNext(a)) m = std::max(m, Len(IGetArtistName(a, buf, 100)));
    return (int16_t)m;
}

int16_t MaxAlbumCharField1Len()
{
    char buf[100];
    size_t m = 0;
    for (HAlbum a = albumList; XVerify(a); a = IGetAlbumNext(a))
        m = std::max(m, Len(IGetAlbumCharField1(a, buf, 100)));
    return (int16_t)m;
}

int16_t MaxAlbumCharField2Len()
{
    char buf[100];
    size_t m = 0;
    for (HAlbum a = albumList; XVerify(a); a = IGetAlbumNext(a))
        m = std::max(m, Len(IGetAlbumCharField2(a, buf, 100)));
    return (int16_t)m;
}

// --- row formatters ---------------------------------------------------------------

void FormatAlbumTitle(int32_t item, char *buf, int16_t len) { GetAlbumTitle(HAlbum{(uint32_t)item}, buf, len); }

void FormatArtistName(int32_t item, char *buf, int16_t len)
{
    GetArtistName(HArtist{(uint32_t)item}, buf, len);
    buf[len - 1] = 0;
}

void FormatSongDisplayLine(int32_t item, char *buf, int16_t len)
{
    GetSongDisplayLine(HSong{(uint32_t)item}, buf, len);
    buf[len - 1] = 0;
}
