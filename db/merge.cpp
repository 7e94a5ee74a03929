// Merge of a second music file.
#include "db/merge.h"

#include <cstdio>

#include "db/db.h"
#include "db/db2.h"
#include "db/dbv1.h"
#include "db/strpool.h"
#include "platform/files.h"
#include "ui/msgbox.h"

constexpr uint32_t LIST_MAX = 0xFFFF;

int16_t MergeCompareAlbums(const void *a, const void *b)
{
    char x[100], y[100];
    IGetAlbumTitle(*(const HAlbum *)a, x, 100);
    IGetAlbumTitle(*(const HAlbum *)b, y, 100);
    return (int16_t)NameCompare(x, y);
}

int16_t MergeCompareSongs(const void *a, const void *b)
{
    char x[100], y[100];
    IGetSongTitle(*(const HSong *)a, x, 100);
    IGetSongTitle(*(const HSong *)b, y, 100);
    return (int16_t)NameCompare(x, y);
}

int16_t MergeCompareArtists(const void *a, const void *b)
{
    char x[100], y[100];
    IGetArtistName(*(const HArtist *)a, x, 100);
    IGetArtistName(*(const HArtist *)b, y, 100);
    x[99] = y[99] = 0;
    return (int16_t)NameCompare(x, y);
}

namespace {
struct ListLinks {
    MergeCompareFunc cmp;
    MergeGetNextFunc getNext;
    MergeSetLinkFunc setNext, setPrev;
};
} // namespace

// Merges two sorted runs, each ending in a null next link, and returns the
// head; of equal keys the record of a comes first. Both links of every
// record are written.
static XHandle MergeTwoRuns(XHandle a, XHandle b, const ListLinks &l)
{
    XHandle first = {0}, last = {0};
    while (XVerify(a) || XVerify(b)) {
        XHandle take;
        if (!XVerify(b) || (XVerify(a) && l.cmp(&a, &b) <= 0)) {
            take = a;
            a = l.getNext(a);
        } else {
            take = b;
            b = l.getNext(b);
        }
        if (XVerify(last)) l.setNext(last, take); else first = take;
        l.setPrev(take, last);
        last = take;
    }
    l.setNext(last, XHandle{0});
    return first;
}

XHandle MergeSortedRuns(XHandle head, MergeCompareFunc cmp, MergeGetNextFunc getNext, MergeSetLinkFunc setNext,
                        MergeSetLinkFunc setPrev)
{
    const ListLinks l = {cmp, getNext, setNext, setPrev};
    // The list is cut into its runs in order. pending[i], when set, holds
    // 2^i runs merged, all of them before the runs of pending[i - 1]; a
    // new run carries through them like a binary counter. Two runs (the
    // load in front of a sorted list) take one merge; a list has far fewer
    // than 2^32 runs.
    XHandle pending[32] = {};
    XHandle run = head;
    while (XVerify(run)) {
        XHandle last = run, next = getNext(run);
        while (XVerify(next) && cmp(&last, &next) <= 0) {
            last = next;
            next = getNext(next);
        }
        if (!XVerify(next) && run.h == head.h) return head;  // in order: no link written
        if (XVerify(next)) setNext(last, XHandle{0});
        XHandle merged = run;
        int i = 0;
        for (; XVerify(pending[i]); i++) {
            merged = MergeTwoRuns(pending[i], merged, l);
            pending[i] = XHandle{0};
        }
        pending[i] = merged;
        run = next;
    }
    XHandle result = {0};
    for (XHandle p : pending)
        if (XVerify(p)) result = XVerify(result) ? MergeTwoRuns(p, result, l) : p;
    return result;
}

// Counts R, A, S of the music file at path; 0 when they cannot be known
// (the load then reports what is wrong with the file).
static int FileCounts(const char *path, uint32_t counts[3])
{
    FILE *fp = FileOpenRead(path);
    if (!fp) return 0;
    int version = fgetc(fp), ok = 0;
    if (version == 1) {
        ok = V1FileCounts(fp, counts);
    } else if (version == 2 || version == 3) {
        ok = MusicFileCounts(fp, counts);
        // albums load without songs; artists without songs are purged
        if (ok && !counts[2]) counts[0] = 0;
    }
    fclose(fp);
    return ok;
}

// Would the merged lists still fit a music file?
static bool MergeFits(const uint32_t counts[3])
{
    uint32_t r = artistCnt + counts[0], a = albumCnt + counts[1], s = songCnt + counts[2];
    return r <= LIST_MAX && a <= LIST_MAX && s <= LIST_MAX && r + 3 * a + s <= STRPOOL_MAX_STRINGS;
}

// Moves every song of a duplicate artist to the artist it joins, frees the
// duplicates and renumbers the artists. Duplicates carry index 1, the
// others 0 (the indexes are rebuilt here).
static void JoinDuplicateArtists()
{
    for (HSong s = songList; XVerify(s); s = IGetSongNext(s)) {
        HArtist artist = IGetSongArtist(s);
        if (IGetArtistIndex(artist) != 1) continue;
        HArtist keep = IGetArtistPrev(artist);
        while (IGetArtistIndex(keep) == 1) keep = IGetArtistPrev(keep);
        RemoveSongFromArtist(artist, s);
        ISetSongArtist(s, keep);
        AddSongToArtist(keep, s);
    }
    HArtist a = artistList;
    while (XVerify(a)) {
        HArtist next = IGetArtistNext(a);
        if (IGetArtistIndex(a) == 1) {
            HArtist prev = IGetArtistPrev(a);
            ISetArtistNext(prev, next);
            if (XVerify(next)) ISetArtistPrev(next, prev);
            XFree(a);
        }
        a = next;
    }
}

void MergeMusicFile(const char *path)
{
    uint32_t counts[3];
    if (FileCounts(path, counts) && !MergeFits(counts)) {
        MsgError2("The merged music database would be too large.", "Nothing has been merged.");
        return;
    }

    HArtist oldArtists = artistList;
    HAlbum oldAlbums = albumList;
    HSong oldSongs = songList;
    uint16_t oldCnt[3] = {artistCnt, albumCnt, songCnt};
    uint8_t oldChanged = dbChanged;
    UserFieldDefs oldFields = userFields;
    dbChanged = 0;
    LoadMusicFile(path);
    if (artistList.h == oldArtists.h && albumList.h == oldAlbums.h && songList.h == oldSongs.h) {
        // A file without records may still have set the counts and the
        // field definitions to its own: a merge that adds nothing changes
        // nothing.
        artistCnt = oldCnt[0];
        albumCnt = oldCnt[1];
        songCnt = oldCnt[2];
        userFields = oldFields;
        dbChanged = oldChanged;
        return;
    }

    Window *busy = MsgInfo("Merging Albums ...");
    albumList = MergeSortedRuns(albumList, MergeCompareAlbums, IGetAlbumNext, ISetAlbumNext, ISetAlbumPrev);
    uint16_t cnt1 = (uint16_t)userFields.menuChoiceCnt[0], cnt2 = (uint16_t)userFields.menuChoiceCnt[1];
    uint32_t i = 0;
    for (HAlbum a = albumList; XVerify(a); a = IGetAlbumNext(a), i++) {
        ISetAlbumIndex(a, (int16_t)i);
        if ((uint16_t)IGetAlbumMenuField1(a) > cnt1) ISetAlbumMenuField1(a, 1);
        if ((uint16_t)IGetAlbumMenuField2(a) > cnt2) ISetAlbumMenuField2(a, 1);
    }
    albumCnt = (uint16_t)i;
    WinClose(busy, 1);

    busy = MsgInfo("Merging Songs ...");
    songList = MergeSortedRuns(songList, MergeCompareSongs, IGetSongNext, ISetSongNext, ISetSongPrev);
    i = 0;
    for (HSong s = songList; XVerify(s); s = IGetSongNext(s), i++) ISetSongIndex(s, (int16_t)i);
    songCnt = (uint16_t)i;
    WinClose(busy, 1);

    busy = MsgInfo("Merging Artists ...");
    artistList = MergeSortedRuns(artistList, MergeCompareArtists, IGetArtistNext, ISetArtistNext, ISetArtistPrev);
    // Every artist of a run of equal names joins the first of the run.
    uint32_t marked = 0;
    HArtist keep = artistList;
    if (XVerify(keep)) ISetArtistIndex(keep, 0);
    for (HArtist q = XVerify(keep) ? IGetArtistNext(keep) : keep; XVerify(q); q = IGetArtistNext(q)) {
        if (MergeCompareArtists(&keep, &q) == 0) {
            ISetArtistIndex(q, 1);
            marked++;
        } else {
            ISetArtistIndex(q, 0);
            keep = q;
        }
    }
    if (marked > 0) JoinDuplicateArtists();
    i = 0;
    for (HArtist a = artistList; XVerify(a); a = IGetArtistNext(a), i++) ISetArtistIndex(a, (int16_t)i);
    artistCnt = (uint16_t)i;
    WinClose(busy, 1);

    dbChanged = 1;
}
