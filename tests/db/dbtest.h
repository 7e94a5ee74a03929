// Shared set-up of the music database tests: a fresh store, an empty
// database on the virtual screen, and small helpers to build and inspect it.
#ifndef SPW_TESTS_DB_DBTEST_H
#define SPW_TESTS_DB_DBTEST_H

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "db/db.h"
#include "db/db2.h"
#include "db/dbio.h"
#include "db/query.h"
#include "platform/console.h"
#include "platform/farheap.h"
#include "platform/xms.h"
#include "config/config.h"
#include "store/xmalloc.h"
#include "ui/windows.h"

// Drops every record and starts an empty database with a store of xmsKb KB
// (in the conventional-memory edition, a far heap of that size).
inline void FreshDb(uint32_t xmsKb = 8192)
{
    XShutdown();
#ifdef SPW_CONVENTIONAL
    FarHeapReset(xmsKb);  // the far heap holds the records
#else
    FarHeapReset(600);
#endif
    XmsDrvSetup(xmsKb);
    if (!XInit()) abort();
    xMemAtStart = XMemLeft();
    ConUseVirtual();
    WinInit(TEXT_MODE_C80, ADAPTER_VGA);
    artistList = HArtist{0};
    albumList = HAlbum{0};
    songList = addSongList = HSong{0};
    artistCnt = albumCnt = songCnt = 0;
    dbChanged = dbLoaded = 0;
    timeSort = 0;
    dbIoFaultAt = dbIoStepCnt = 0;
    memset(&userFields, 0, sizeof userFields);
    ConfigDefaults();
}

// The record memory's granularity: a far-heap paragraph or a store item.
#ifdef SPW_CONVENTIONAL
constexpr uint32_t RECORD_STEP = 16;
#else
constexpr uint32_t RECORD_STEP = 122;
#endif

// Takes record memory until XMemLeft() is left (a multiple of RECORD_STEP
// below it): one block at the top of the far heap, or store items.
inline void TakeRecordMemoryDownTo(uint32_t left)
{
#ifdef SPW_CONVENTIONAL
    uint32_t take = FarCoreLeft() - left;
    if (take && !FarAlloc(take - 4)) abort();
#else
    while (XMemLeft() > left) XAlloc(RECORD_STEP);
#endif
    if (XMemLeft() != left) abort();
}

// The least record memory left, a multiple of RECORD_STEP up to most, with
// which fits(left) holds, for a fits that holds from some amount on.
inline uint32_t LeastRecordMemory(uint32_t most, const std::function<bool(uint32_t)> &fits)
{
    uint32_t lo = 0, hi = most / RECORD_STEP * RECORD_STEP;
    if (fits(lo)) return lo;
    while (hi - lo > RECORD_STEP) {
        uint32_t mid = (lo + hi) / 2 / RECORD_STEP * RECORD_STEP;
        (fits(mid) ? hi : lo) = mid;
    }
    return hi;
}

struct SongSpec {
    const char *title;
    int16_t time;
    const char *artist;
    int16_t track;
};

// Stores an album with its songs the way the album form does.
inline HAlbum StoreAlbum(const char *title, int16_t media, const std::vector<SongSpec> &songs,
                         const char *char1 = "", const char *char2 = "", int16_t menu1 = 1, int16_t menu2 = 1)
{
    HAlbum album = AddAlbum(title, char1, char2, media, menu1, menu2);
    std::vector<HArtist> artists;
    for (const SongSpec &s : songs) artists.push_back(AddArtist(s.artist));
    VerifyAddSongListEmpty();
    for (size_t i = 0; i < songs.size(); i++)
        AddSong(songs[i].title, songs[i].time, artists[i], album, songs[i].track);
    MergeAddSongList();
    RenumberArtists();
    RenumberAlbums();
    RenumberSongs();
    return album;
}

// Writes path with the program's own writer and loads it into an empty
// database: the album "Odd Times" by "Band" with "Known" (1:00), "Blank"
// (no time) and "Minus", whose time is -5 seconds (bytes FB FF), as a file
// from elsewhere may hold. In title order the songs are Blank, Known, Minus.
// True when all three are back.
inline bool LoadMinusTimeFile(const char *path)
{
    StoreAlbum("Odd Times", MEDIA_CD, {{"Known", 60, "Band", 1}, {"Blank", 0, "Band", 2}, {"Minus", -5, "Band", 3}});
    snprintf(config.musicFile, sizeof config.musicFile, "%s", path);
    if (WriteMusicFile() != 1) return false;
    ResetDatabase();
    LoadMusicFile(path);
    return songCnt == 3 && dbChanged == 0;
}

inline std::string ArtistName(HArtist a) { char b[100]; return IGetArtistName(a, b, 100); }
inline std::string AlbumTitle(HAlbum a) { char b[100]; return GetAlbumTitle(a, b, 100); }
inline std::string SongTitle(HSong s) { char b[100]; return IGetSongTitle(s, b, 100); }

// The lists as "name,name,..." after checking links, indexes and counts.
inline std::string Artists()
{
    std::string out;
    HArtist prev = {0};
    uint16_t i = 0;
    for (HArtist a = artistList; XVerify(a); prev = a, a = IGetArtistNext(a), i++) {
        if (IGetArtistPrev(a).h != prev.h || (uint16_t)IGetArtistIndex(a) != i) return "BROKEN";
        out += (out.empty() ? "" : ",") + ArtistName(a);
    }
    return i == artistCnt ? out : "BADCOUNT";
}

inline std::string Albums()
{
    std::string out;
    HAlbum prev = {0};
    uint16_t i = 0;
    for (HAlbum a = albumList; XVerify(a); prev = a, a = IGetAlbumNext(a), i++) {
        if (IGetAlbumPrev(a).h != prev.h || (uint16_t)IGetAlbumIndex(a) != i) return "BROKEN";
        out += (out.empty() ? "" : ",") + AlbumTitle(a);
    }
    return i == albumCnt ? out : "BADCOUNT";
}

inline std::string Songs()
{
    std::string out;
    HSong prev = {0};
    uint16_t i = 0;
    for (HSong s = songList; XVerify(s); prev = s, s = IGetSongNext(s), i++) {
        if (IGetSongPrev(s).h != prev.h || (uint16_t)IGetSongIndex(s) != i) return "BROKEN";
        out += (out.empty() ? "" : ",") + SongTitle(s);
    }
    return i == songCnt ? out : "BADCOUNT";
}

// "title:track" along an album's track chain.
inline std::string TrackChain(HAlbum album)
{
    std::string out;
    for (HSong s = IGetAlbumFirstSong(album); XVerify(s); s = IGetSongNextSongOnAlbum(s))
        out += (out.empty() ? "" : ",") + SongTitle(s) + ":" + std::to_string(IGetSongTrack(s));
    return out;
}

inline std::string ArtistChain(HArtist artist)
{
    std::string out;
    for (HSong s = IGetArtistFirstSong(artist); XVerify(s); s = IGetSongNextSongByArtist(s))
        out += (out.empty() ? "" : ",") + SongTitle(s);
    return out;
}

inline std::vector<uint8_t> FileBytes(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void PutFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

// Runs fn with keys scripted and returns the screen as it was at each key
// read (joined), so a test can see which boxes asked or reported.
inline std::string ScreensAtKeys(const std::function<void()> &fn, const std::vector<int> &keys)
{
    static std::string seen;
    seen.clear();
    ConScriptKeys(keys);
    ConSetKeyObserver([](int) { seen += ConSnapshotText() + "\n----\n"; });
    fn();
    ConSetKeyObserver(nullptr);
    return seen;
}

#endif
