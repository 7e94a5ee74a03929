// Database lists and operations, the artist chains and the loader.
#include "db/db.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/db2.h"
#include "db/reclayout.h"
#include "db/strpool.h"
#include "platform/assert.h"
#include "platform/files.h"
#include "ui/msgbox.h"

// Keeps artists, albums and songs in three sorted, doubly linked lists, and hangs each song on two
// single chains: its artist's songs and its album's tracks. A song needs its artist and album
// first; AddSong then parks it in addSongList until MergeAddSongList moves it to songList and
// counts it, after which RenumberSongs gives the indexes. The StorePlan functions tally the same
// work in advance without changing records, from StorePlanBegin to StorePlanFits. Deleting,
// purging and clearing keep the lists and counts in step, and LoadMusicFile fills the database
// only while dbChanged is 0.
const char SAMPLE_FILE[] = "SAMPLE.MUS";

HArtist artistList;
HAlbum albumList;
HSong songList;
// Songs added but not yet merged, sorted by title. They use the same prev and next fields as
// songList, so a song can be on only one of the two lists.
HSong addSongList;
uint16_t artistCnt;
uint16_t albumCnt;
uint16_t songCnt;
uint8_t dbChanged;
uint8_t dbLoaded;

static const HSong NO_SONG = {0};

// Orders by byte value with only a-z folded to upper case; bytes above 0x7F sort after ASCII. A
// shorter text comes before its extension: "abc" against "ABCD" gives -1, as the terminator meets
// 'D'.
int NameCompare(const char *a, const char *b)
{
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    for (;; p++, q++) {
        unsigned c = *p, d = *q;
        if (c >= 'a' && c <= 'z') c -= 0x20;
        if (d >= 'a' && d <= 'z') d -= 0x20;
        if (c != d) return c < d ? -1 : 1;
        if (c == 0) return 0;
    }
}

int IsBracketedTitle(const char *title)
{
    // A lone "[" does not count, since its last character is not ']'; "[]" does.
    size_t len = strlen(title);
    return len > 0 && title[0] == '[' && title[len - 1] == ']';
}

// A text cut to what a name or title field holds.
static void CutTitle(char out[TITLE_SIZE], const char *text)
{
    // A null text becomes an empty one. strncpy writes no terminator when the text fills its
    // limit, so the last byte is set separately.
    strncpy(out, text ? text : "", TITLE_SIZE - 1);
    out[TITLE_SIZE - 1] = 0;
}

// The cap keeps the length from turning negative in 16 bits: a text of 40000 characters gives
// 32767.
static int16_t Len16(const char *text) { return (int16_t)strnlen(text, 0x7fff); }

// --- adding ---------------------------------------------------------------

HArtist AddArtist(const char *name)
{
    char newName[TITLE_SIZE], buf[100];
    CutTitle(newName, name);
    // The record is made before the search. If the name turns out to be known, it is freed again
    // and the existing artist is returned, with artistCnt and dbChanged untouched.
    HArtist artist = ArtistNew(Len16(newName));
    if (!XVerify(artist)) OutOfMemory("db", 186);
    ISetArtistName(artist, newName);
    ISetArtistFirstSong(artist, NO_SONG);

    // The comparison is strict, so a name equal to the first artist's goes to the other branch,
    // where the search finds the duplicate.
    if (!XVerify(artistList) || NameCompare(newName, IGetArtistName(artistList, buf, 100)) < 0) {
        ISetArtistPrev(artist, HArtist{0});
        ISetArtistNext(artist, artistList);
        if (XVerify(artistList)) ISetArtistPrev(artistList, artist);
        artistList = artist;
        uint16_t i = 0;
        for (HArtist a = artistList; XVerify(a); a = IGetArtistNext(a)) ISetArtistIndex(a, (int16_t)i++);
    } else {
        HArtist last = {0}, cur = artistList;
        int cmp = 1;
        while (XVerify(cur) && (cmp = NameCompare(newName, IGetArtistName(cur, buf, 100))) > 0) {
            last = cur;
            cur = IGetArtistNext(cur);
        }
        // When the loop runs off the end, cmp still holds the last comparison, so cur is tested
        // first. Past this point last is a real artist, because the new name sorts after the head.
        if (XVerify(cur) && cmp == 0) {
            XFree(artist);
            return cur;
        }
        ISetArtistPrev(artist, last);
        ISetArtistNext(artist, cur);
        ISetArtistNext(last, artist);
        if (XVerify(cur)) ISetArtistPrev(cur, artist);
        // Only the new artist and those after it need numbers: behind an artist with index 4 the
        // new one gets 5, its follower 6.
        uint16_t i = (uint16_t)(IGetArtistIndex(last) + 1);
        for (HArtist a = artist; XVerify(a); a = IGetArtistNext(a)) ISetArtistIndex(a, (int16_t)i++);
    }
    artistCnt++;
    dbChanged = 1;
    return artist;
}

HAlbum AddAlbum(const char *title, const char *charField1, const char *charField2,
                int16_t media, int16_t menuField1, int16_t menuField2)
{
    char newTitle[TITLE_SIZE], buf[100];
    CutTitle(newTitle, title);
    if (!charField1) charField1 = "";
    if (!charField2) charField2 = "";
    int bracketed = IsBracketedTitle(newTitle);
    HAlbum album = AlbumNew(Len16(newTitle), Len16(charField1), Len16(charField2));
    SPW_ASSERT_TEXT(XVerify(album), "XVerify(newAlbum)", "db", 316);
    ISetAlbumTitle(album, newTitle);
    ISetAlbumCharField1(album, charField1);
    ISetAlbumCharField2(album, charField2);
    ISetAlbumMedia(album, media);
    ISetAlbumMenuField1(album, menuField1);
    ISetAlbumMenuField2(album, menuField2);
    ISetAlbumFirstSong(album, NO_SONG);

    // Unlike artists, albums may share a title; a new one goes in front of its equals. A bracketed
    // title takes this branch only when the list is empty.
    if (!XVerify(albumList) || (!bracketed && NameCompare(newTitle, IGetAlbumTitle(albumList, buf, 100)) <= 0)) {
        ISetAlbumPrev(album, HAlbum{0});
        ISetAlbumNext(album, albumList);
        if (XVerify(albumList)) ISetAlbumPrev(albumList, album);
        albumList = album;
        uint16_t i = 0;
        for (HAlbum a = albumList; XVerify(a); a = IGetAlbumNext(a)) ISetAlbumIndex(a, (int16_t)i++);
    } else {
        HAlbum last = {0}, cur = albumList;
        // A bracketed title walks to the end whatever the others are called. Other titles stop at
        // the first one not below them: "Zoo" lands before "[Misc]", since 'Z' is 0x5A and '[' is
        // 0x5B.
        while (XVerify(cur) && (bracketed || NameCompare(IGetAlbumTitle(cur, buf, 100), newTitle) < 0)) {
            last = cur;
            cur = IGetAlbumNext(cur);
        }
        ISetAlbumPrev(album, last);
        ISetAlbumNext(album, cur);
        ISetAlbumNext(last, album);
        if (XVerify(cur)) ISetAlbumPrev(cur, album);
        uint16_t i = (uint16_t)(IGetAlbumIndex(last) + 1);
        for (HAlbum a = album; XVerify(a); a = IGetAlbumNext(a)) ISetAlbumIndex(a, (int16_t)i++);
    }
    albumCnt++;
    dbChanged = 1;
    return album;
}

// AddSong links a song to its artist and album at once, so one left waiting here would be on those
// chains but missing from songList and songCnt.
void VerifyAddSongListEmpty()
{
    SPW_ASSERT_TEXT(!XVerify(addSongList), "!XVerify(addSongList)", "db", 410);
}

// Puts song into an album's track chain in front of the first song whose
// track is greater than or equal to its own.
void InsertSongOnAlbum(HAlbum album, HSong song, int16_t track)
{
    HSong first = IGetAlbumFirstSong(album);
    if (!XVerify(first) || IGetSongTrack(first) >= track) {
        ISetSongNextSongOnAlbum(song, first);
        ISetAlbumFirstSong(album, song);
        return;
    }
    // The first song has a lower track here, so last is never null. With tracks 1, 3, 5 and a new
    // 3, the walk stops at the old 3 and gives 1, new 3, old 3, 5. The track argument must match
    // the one stored in the song, which later insertions compare against.
    HSong last = first, cur = IGetSongNextSongOnAlbum(first);
    while (XVerify(cur) && IGetSongTrack(cur) < track) {
        last = cur;
        cur = IGetSongNextSongOnAlbum(cur);
    }
    ISetSongNextSongOnAlbum(song, cur);
    ISetSongNextSongOnAlbum(last, song);
}

HSong AddSong(const char *title, int16_t time, HArtist artist, HAlbum album, int16_t track)
{
    char newTitle[TITLE_SIZE], buf[100];
    CutTitle(newTitle, title);
    HSong song = SongNew(Len16(newTitle));
    // AddSongToArtist asserts that this link is null, so it has to be cleared before that call.
    ISetSongNextSongByArtist(song, NO_SONG);
    ISetSongTitle(song, newTitle);
    ISetSongTime(song, time);
    ISetSongDisplayLine(song, "");
    ISetSongArtist(song, artist);
    AddSongToArtist(artist, song);
    ISetSongAlbum(song, album);
    ISetSongTrack(song, track);

    // Sorted by title, with a new song in front of its equals. songCnt, the index and dbChanged
    // are not touched here.
    if (!XVerify(addSongList) || NameCompare(newTitle, IGetSongTitle(addSongList, buf, 100)) <= 0) {
        ISetSongPrev(song, NO_SONG);
        ISetSongNext(song, addSongList);
        if (XVerify(addSongList)) ISetSongPrev(addSongList, song);
        addSongList = song;
    } else {
        HSong last = addSongList, cur = IGetSongNext(addSongList);
        while (XVerify(cur) && NameCompare(IGetSongTitle(cur, buf, 100), newTitle) < 0) {
            last = cur;
            cur = IGetSongNext(cur);
        }
        ISetSongPrev(song, last);
        ISetSongNext(song, cur);
        ISetSongNext(last, song);
        if (XVerify(cur)) ISetSongPrev(cur, song);
    }
    InsertSongOnAlbum(album, song, track);
    return song;
}

void MergeAddSongList()
{
    char title[100], buf[100];
    HSong start = songList;
    while (XVerify(addSongList)) {
        HSong s = addSongList;
        // The next waiting song is read before s is relinked, because the merge overwrites the
        // same prev and next fields.
        addSongList = IGetSongNext(s);
        IGetSongTitle(s, title, 100);
        // start is null only while songList is empty
        HSong cur = start, prev = XVerify(cur) ? IGetSongPrev(cur) : NO_SONG;
        // Both lists are sorted, so each search resumes at the song placed last instead of at the
        // head. With B, D in songList and A, C waiting, A goes before B; the search for C then
        // starts at A and stops at D. Equal titles do not advance the walk, so two waiting songs
        // of one title end up in reverse order.
        while (XVerify(cur) && NameCompare(IGetSongTitle(cur, buf, 100), title) < 0) {
            prev = cur;
            cur = IGetSongNext(cur);
        }
        ISetSongPrev(s, prev);
        ISetSongNext(s, cur);
        if (XVerify(prev)) ISetSongNext(prev, s); else songList = s;
        if (XVerify(cur)) ISetSongPrev(cur, s);
        start = s;
        songCnt++;
    }
    // Set even if no song was waiting. The merged songs have no valid index until RenumberSongs
    // runs.
    dbChanged = 1;
}

// --- planning a store ----------------------------------------------------------

// What the store changes in the counts, the names of the artists it adds
// (cut as AddArtist cuts them) and the artists an edited album's deletion
// removes.
static int32_t planArtists, planAlbums, planSongs;
static std::vector<std::string> planNames;
static std::vector<uint32_t> planGone;

// Has to come before the other plan calls, or the tallies and names of an earlier plan would be
// carried into this one.
void StorePlanBegin()
{
    planArtists = planAlbums = planSongs = 0;
    planNames.clear();
    planGone.clear();
    XPlanBegin();
}

// The records DeleteAlbum frees: the songs, the album, and every artist of
// the album that has no song on another album.
void StorePlanDelete(HAlbum album)
{
    std::vector<uint32_t> artists;
    for (HSong s = IGetAlbumFirstSong(album); XVerify(s); s = IGetSongNextSongOnAlbum(s)) {
        HArtist artist = IGetSongArtist(s);
        if (std::find(artists.begin(), artists.end(), artist.h) == artists.end()) artists.push_back(artist.h);
        XPlanFree(s);
        planSongs--;
    }
    XPlanFree(album);
    planAlbums--;
    for (uint32_t h : artists) {
        HArtist artist = {h};
        // DeleteAlbum can test for an empty artist chain because it has already unlinked the
        // songs. Here they are still linked, so the chain is searched for a song on a different
        // album.
        bool elsewhere = false;
        for (HSong s = IGetArtistFirstSong(artist); !elsewhere && XVerify(s); s = IGetSongNextSongByArtist(s))
            elsewhere = IGetSongAlbum(s).h != album.h;
        if (!elsewhere) {
            XPlanFree(artist);
            // StorePlanArtist looks here, so a deletion must be planned before the artists of the
            // replacement album.
            planGone.push_back(h);
            planArtists--;
        }
    }
}

void StorePlanAlbum(const char *title, const char *charField1, const char *charField2)
{
    char newTitle[TITLE_SIZE];
    CutTitle(newTitle, title);
    // The title is measured after cutting and the character fields in full, just as AddAlbum
    // passes them to AlbumNew.
    XPlanRecord(AlbumNewBytes(Len16(newTitle), Len16(charField1 ? charField1 : ""),
                              Len16(charField2 ? charField2 : "")));
    planAlbums++;
}

// AddArtist takes a record even for an artist it finds, and gives it back.
void StorePlanArtist(const char *name)
{
    char newName[TITLE_SIZE], buf[100];
    CutTitle(newName, name);
    uint64_t bytes = ArtistNewBytes(Len16(newName));
    bool found = false;
    // A name planned earlier in the same store counts as found, so an artist with several songs is
    // added once.
    for (const std::string &planned : planNames)
        if (NameCompare(newName, planned.c_str()) == 0) found = true;
    // A listed artist that the planned deletion removes does not count as found. An artist only on
    // the edited album thus gives -1 in StorePlanDelete and +1 here, leaving the total unchanged.
    for (HArtist a = artistList; !found && XVerify(a); a = IGetArtistNext(a))
        if (NameCompare(newName, IGetArtistName(a, buf, 100)) == 0)
            found = std::find(planGone.begin(), planGone.end(), a.h) == planGone.end();
    if (found) {
        XPlanPeak(bytes);
        return;
    }
    XPlanRecord(bytes);
    planNames.push_back(newName);
    planArtists++;
}

void StorePlanSong(const char *title)
{
    char newTitle[TITLE_SIZE];
    CutTitle(newTitle, title);
    XPlanRecord(SongNewBytes(Len16(newTitle)));
    planSongs++;
}

int StorePlanFits()
{
    // The plan tallies are signed and may be negative: 50 songs with 12 deleted and 13 added give
    // 51.
    uint32_t r = (uint32_t)(artistCnt + planArtists), a = (uint32_t)(albumCnt + planAlbums);
    uint32_t s = (uint32_t)(songCnt + planSongs);
    // An album weighs three, matching its title and two character fields; artists and songs weigh
    // one. 10 artists, 4 albums and 50 songs give 10 + 12 + 50 = 72.
    StrPoolPlanWrite(r + 3 * a + s);
    return XPlanFits();
}

// --- renumbering, purging, deleting ----------------------------------------

void RenumberArtists()
{
    uint32_t i = 0;
    // Writes only where the number differs, which spares unchanged records a dirty mark. Both
    // sides are compared as uint16_t because index 40000 is stored as -25536.
    for (HArtist a = artistList; XVerify(a); a = IGetArtistNext(a), i++)
        if ((uint16_t)IGetArtistIndex(a) != (uint16_t)i) ISetArtistIndex(a, (int16_t)i);
    SPW_ASSERT(i == artistCnt, "db", 630);
}

void RenumberAlbums()
{
    uint32_t i = 0;
    for (HAlbum a = albumList; XVerify(a); a = IGetAlbumNext(a), i++)
        if ((uint16_t)IGetAlbumIndex(a) != (uint16_t)i) ISetAlbumIndex(a, (int16_t)i);
    SPW_ASSERT(i == albumCnt, "db", 647);
}

// Songs still in addSongList are not reached or counted, so this belongs after MergeAddSongList.
void RenumberSongs()
{
    uint32_t i = 0;
    for (HSong s = songList; XVerify(s); s = IGetSongNext(s), i++)
        if ((uint16_t)IGetSongIndex(s) != (uint16_t)i) ISetSongIndex(s, (int16_t)i);
    SPW_ASSERT(i == songCnt, "db", 664);
}

// Takes an artist out of artistList and frees it.
static void UnlinkArtist(HArtist a)
{
    // Leaves artistCnt and the indexes to the caller, and does not look at the artist's songs.
    HArtist prev = IGetArtistPrev(a), next = IGetArtistNext(a);
    if (XVerify(prev)) ISetArtistNext(prev, next); else artistList = next;
    if (XVerify(next)) ISetArtistPrev(next, prev);
    XFree(a);
}

// Drops leading artists without songs first, then walks the rest, reading next before UnlinkArtist
// can free the current one. artistCnt is rebuilt from the survivors: if only B and D of A, B, C, D
// have songs, they get 0 and 1 and the count becomes 2.
void PurgeArtistsWithoutSongs()
{
    while (XVerify(artistList) && !XVerify(IGetArtistFirstSong(artistList))) {
        HArtist old = artistList;
        artistList = IGetArtistNext(old);
        if (XVerify(artistList)) ISetArtistPrev(artistList, HArtist{0});
        XFree(old);
    }
    uint32_t i = 0;
    HArtist a = artistList;
    while (XVerify(a)) {
        HArtist next = IGetArtistNext(a);
        if (XVerify(IGetArtistFirstSong(a))) {
            if ((uint16_t)IGetArtistIndex(a) != (uint16_t)i) ISetArtistIndex(a, (int16_t)i);
            i++;
        } else {
            UnlinkArtist(a);
        }
        a = next;
    }
    artistCnt = (uint16_t)i;
}

// Works in the order songs, album, artists: the artists are known only through the songs, so their
// handles are noted before the songs are freed, and whether an artist can go shows only once its
// chain has lost them.
void DeleteAlbum(HAlbum album)
{
    std::vector<uint32_t> artists;  // distinct artists of the album, in order noted
    HSong s = IGetAlbumFirstSong(album);
    while (XVerify(s)) {
        HArtist artist = IGetSongArtist(s);
        bool seen = false;
        for (uint32_t h : artists)
            if (h == artist.h) { seen = true; break; }
        if (!seen) artists.push_back(artist.h);
        RemoveSongFromArtist(artist, s);
        HSong prev = IGetSongPrev(s), next = IGetSongNext(s);
        if (XVerify(prev)) ISetSongNext(prev, next); else songList = next;
        if (XVerify(next)) ISetSongPrev(next, prev);
        // The track link lives in the song itself and must be read before XFree.
        HSong following = IGetSongNextSongOnAlbum(s);
        XFree(s);
        songCnt--;
        s = following;
    }

    HAlbum prev = IGetAlbumPrev(album), next = IGetAlbumNext(album);
    if (XVerify(prev)) ISetAlbumNext(prev, next); else albumList = next;
    if (XVerify(next)) ISetAlbumPrev(next, prev);
    XFree(album);
    albumCnt--;
    // One album left the list, so each later index drops by exactly one; the earlier ones stay.
    for (HAlbum a = next; XVerify(a); a = IGetAlbumNext(a)) ISetAlbumIndex(a, (int16_t)(IGetAlbumIndex(a) - 1));

    bool freed = false;
    for (uint32_t h : artists) {
        HArtist artist = {h};
        if (!XVerify(IGetArtistFirstSong(artist))) {
            UnlinkArtist(artist);
            artistCnt--;
            freed = true;
        }
    }
    // RenumberArtists asserts that the list length equals artistCnt, so it runs after the last
    // unlink and decrement. Songs are renumbered in full, as an album's songs can be scattered
    // through the title order.
    if (freed) RenumberArtists();
    RenumberSongs();
    dbChanged = 1;
}

// Frees along the three main lists and ignores the artist and album chains, which lead to songs
// already on songList.
void ClearDatabase()
{
    while (XVerify(artistList)) {
        HArtist next = IGetArtistNext(artistList);
        XFree(artistList);
        artistList = next;
        artistCnt--;
    }
    while (XVerify(albumList)) {
        HAlbum next = IGetAlbumNext(albumList);
        XFree(albumList);
        albumList = next;
        albumCnt--;
    }
    while (XVerify(songList)) {
        HSong next = IGetSongNext(songList);
        XFree(songList);
        songList = next;
        songCnt--;
    }
    dbLoaded = 0;
    dbChanged = 0;
}

enum { RESET_HOOK_MAX = 4 };
static void (*resetHooks[RESET_HOOK_MAX])();
static int resetHookCnt;

// Hooks run in the order they were added and are not removed; a fifth one trips the assertion.
void AddResetHook(void (*clear)())
{
    SPW_ASSERT(resetHookCnt < RESET_HOOK_MAX, "db", 345);
    resetHooks[resetHookCnt++] = clear;
}

void ResetDatabase()
{
    // The question appears only when there are changes. Answering 'N' returns with dbChanged still
    // set, which is how LoadMusicFile learns of the refusal.
    if (dbChanged &&
        MsgYesNo("You have made changes to your music.  If you load album information",
                 "you'll lose those changes.  Are you sure you want to do this?") == 'N')
        return;
    // The hooks run before ClearDatabase, while the records still exist.
    for (int i = 0; i < resetHookCnt; i++)
        resetHooks[i]();
    ClearDatabase();
    songCnt = albumCnt = artistCnt = 0;
    userFields.menuChoiceCnt[0] = userFields.menuChoiceCnt[1] = 0;
    userFields.charFieldUsed[0] = userFields.charFieldUsed[1] = 0;
    memset(userFields.menuChoice, 0, sizeof userFields.menuChoice);
    dbChanged = 0;
}

// --- artist chains -----------------------------------------------------------

void AddSongToArtist(HArtist artist, HSong song)
{
    // The chain is unordered: a new song goes to the front, so no walk is needed.
    SPW_ASSERT(!XVerify(IGetSongNextSongByArtist(song)), "query", 1009);
    ISetSongNextSongByArtist(song, IGetArtistFirstSong(artist));
    ISetArtistFirstSong(artist, song);
}

void RemoveSongFromArtist(HArtist artist, HSong song)
{
    HSong prev = {0}, cur = IGetArtistFirstSong(artist);
    while (XVerify(cur) && cur.h != song.h) {
        prev = cur;
        cur = IGetSongNextSongByArtist(cur);
    }
    // A song that is not on this artist's chain leaves everything unchanged.
    if (!XVerify(cur)) return;
    HSong next = IGetSongNextSongByArtist(song);
    if (XVerify(prev)) ISetSongNextSongByArtist(prev, next); else ISetArtistFirstSong(artist, next);
    // Cleared so that the song can be given to another artist without tripping the assertion in
    // AddSongToArtist.
    ISetSongNextSongByArtist(song, HSong{0});
}

// --- loading ---------------------------------------------------------------

void LoadMusicFile(const char *path)
{
    // Unsaved changes are kept: after a refused ResetDatabase this returns without a message.
    if (dbChanged) return;
    // Never blocks on a FIFO or a device: only a regular file is read.
    FILE *fp = FileOpenRead(path);
    if (!fp) {
        MsgError("Could not open database file.  Check file name.");
        return;
    }
    // The first byte selects the reader, which starts with the file positioned just after it.
    int version = fgetc(fp);
    if (version == EOF) {
        fclose(fp);
        MsgError("Could not read database file.");
        return;
    }
    Window *busy = MsgInfo("Loading ...");
    // Stays -1 for an unsupported version, so dbLoaded is not set at the end.
    int16_t result = -1;
    if (version == 1) {
        result = ReadMusicFileV1(fp, path);
        PurgeArtistsWithoutSongs();
        WinClose(busy, 1);
    } else if (version == 2 || version == 3) {
        result = ReadMusicFile(fp);
        // Runs whatever the reader returned, so a failed read leaves no artists without songs
        // either.
        PurgeArtistsWithoutSongs();
        WinClose(busy, 1);
    } else {
        WinClose(busy, 1);
        MsgError("You need a newer version of Spoolwise to read the data file");
    }
    fclose(fp);
    if (result == 0) dbLoaded = 1;
}
