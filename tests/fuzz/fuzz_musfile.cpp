// Fuzz target of the music-file reader: every input is loaded into an empty
// database; a load either refuses with its message or leaves consistent
// lists (the renumbering asserts the counts), and nothing crashes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "db/db.h"
#include "db/query.h"
#include "platform/console.h"
#include "db/db2.h"
#include "store/xmalloc.h"
#include "ui/windows.h"

static std::string musicPath;

static void Setup()
{
    char dir[] = "/tmp/spwfuzz.XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) abort();
    musicPath = std::string(dir) + "/in.mus";
    setenv("SPOOLWS_XMS_KB", "4096", 1);
    ConUseVirtual();
    WinInit(TEXT_MODE_C80, ADAPTER_VGA);
    if (!XInit()) abort();
    xMemAtStart = XMemLeft();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        Setup();
        ready = true;
    }
    FILE *fp = fopen(musicPath.c_str(), "wb");
    if (!fp) abort();
    if (size) fwrite(data, 1, size, fp);
    fclose(fp);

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
    while (ConScriptLeft()) {
        try {
            ConGetch();
        } catch (ConScriptEnd &) {
        }
    }
    return 0;
}
