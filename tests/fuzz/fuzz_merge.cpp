// Fuzz target of the merge: any bytes as a music file (version 1, 2 or 3)
// merged into a database that already holds the sample's records, so equal
// artists are joined, equal albums and songs meet and the list limits are
// near. The merged lists must stay consistent and in name order (artists
// joined, so no name twice), save, and read back whole.
#include <string>

#include "db/db.h"
#include "db/db2.h"
#include "db/merge.h"
#include "db/query.h"
#include "fuzzsetup.h"
#include "config/config.h"

#ifndef SPW_SAMPLE_MUS
#error "SPW_SAMPLE_MUS names the sample database"
#endif

// Every list in name order; with strict, no two neighbours equal.
template <typename H, typename Next, typename Text>
static void CheckOrder(H head, Next next, Text text, bool strict)
{
    char a[100], b[100];
    for (H x = head; XVerify(x) && XVerify(next(x)); x = next(x)) {
        text(x, a, 100);
        text(next(x), b, 100);
        a[99] = b[99] = 0;
        int c = NameCompare(a, b);
        if (c > 0 || (strict && c == 0)) abort();
    }
}

static void Walk(uint16_t *artists, uint16_t *albums, uint16_t *songs)
{
    CheckOrder(artistList, IGetArtistNext, GetArtistName, true);
    CheckOrder(albumList, IGetAlbumNext, GetAlbumTitle, false);
    CheckOrder(songList, IGetSongNext, GetSongTitle, false);
    RenumberArtists();
    RenumberAlbums();
    RenumberSongs();
    char buf[100];
    uint32_t n = 0;
    for (HSong s = songList; XVerify(s); s = IGetSongNext(s), n++) {
        GetSongDisplayLine(s, buf, 100);
        GetArtistName(IGetSongArtist(s), buf, 100);
        GetAlbumTitle(IGetSongAlbum(s), buf, 100);
        if (n > songCnt) abort();
    }
    *artists = artistCnt;
    *albums = albumCnt;
    *songs = songCnt;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSetup();
    static const std::string in = FuzzDir() + "/in.mus", out = FuzzDir() + "/out.mus";
    FuzzWriteFile(in, data, size);

    ConScriptKeys({13, 13, 13, 13, 13, 13});  // dismisses any message box
    ClearDatabase();
    dbChanged = 0;
    LoadMusicFile(SPW_SAMPLE_MUS);
    if (!dbLoaded) abort();
    dbChanged = 0;
    MergeMusicFile(in.c_str());
    uint16_t artists, albums, songs;
    Walk(&artists, &albums, &songs);

    // The merged database saves and reads back with the same counts.
    snprintf(config.musicFile, sizeof config.musicFile, "%s", out.c_str());
    dbChanged = 1;
    if (SaveMusic() != 1) abort();
    ClearDatabase();
    dbChanged = 0;
    LoadMusicFile(out.c_str());
    uint16_t a2, b2, s2;
    Walk(&a2, &b2, &s2);
    if (a2 != artists || b2 != albums || s2 != songs) abort();
    ClearDatabase();
    dbChanged = 0;
    FuzzDrainKeys();
    remove(out.c_str());
    remove("muserror.txt");
    return 0;
}
