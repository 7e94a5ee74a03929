// Fuzz target of the music-file reader: every input is loaded into an empty
// database; a load either refuses with its message or leaves consistent
// lists (the renumbering asserts the counts), and nothing crashes.
#include <string>

#include "db/db.h"
#include "db/query.h"
#include "fuzzsetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSetup();
    static const std::string musicPath = FuzzDir() + "/in.mus";
    FuzzWriteFile(musicPath, data, size);

    ConScriptKeys({13, 13, 13});  // dismisses any message box
    dbChanged = 0;
    LoadMusicFile(musicPath.c_str());
    RenumberArtists();
    RenumberAlbums();
    RenumberSongs();
    char buf[100];
    for (HSong s = songList; XVerify(s); s = IGetSongNext(s)) {
        GetSongDisplayLine(s, buf, 100);
        GetArtistName(IGetSongArtist(s), buf, 100);
        GetAlbumTitle(IGetSongAlbum(s), buf, 100);
    }
    ClearDatabase();
    FuzzDrainKeys();
    remove("muserror.txt");
    return 0;
}
