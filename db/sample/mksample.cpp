// Builds the sample music file from its readable source with the program's
// own database code: mksample <sample.txt> <SAMPLE.MUS>.
//
// Source lines: "= media | album title" starts an album (an empty title
// makes a single stored as "[45]" or "[3\" CD]"); "track | m:ss | artist |
// title" adds a song to it ("-" for no time); "#" starts a comment. Texts
// are UTF-8 and stored in code page 437.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "db/db.h"
#include "db/db2.h"
#include "platform/console.h"
#include "config/config.h"
#include "store/xmalloc.h"
#include "ui/windows.h"

namespace {

// Reads the source line by line, collects the songs of one album in memory and adds the album to
// the database once its last song is known. The next album line or the end of the input triggers
// that step, and WriteMusicFile runs once after all albums are in. A line that fails a check ends
// the run with exit code 1 before anything is written.
struct Song {
    int16_t track, time;
    std::string artist, title;
};

// Returns one part more than the line has bars, with blanks trimmed at both ends of each. An empty
// stretch gives an empty string, so " 45 |" yields "45" and "", which main reads as a single
// without a title.
std::vector<std::string> Split(const std::string &line)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t bar = line.find('|', start);
        std::string p = line.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        size_t a = p.find_first_not_of(' '), b = p.find_last_not_of(' ');
        parts.push_back(a == std::string::npos ? "" : p.substr(a, b - a + 1));
        if (bar == std::string::npos) return parts;
        start = bar + 1;
    }
}

int Fail(const char *what, int lineNo)
{
    fprintf(stderr, "mksample: line %d: %s\n", lineNo, what);
    return 1;
}

// The handles are gathered first, one per song even where names repeat, so artists[i] belongs to
// songs[i] in the AddSong loop. The add list must be empty before that loop and is merged after
// it; renumbering comes last, when the new records are in place.
void Store(int16_t media, const std::string &title, const std::vector<Song> &songs)
{
    std::string stored = title;
    if (stored.empty()) stored = media == MEDIA_45 ? "[45]" : "[3\" CD]";
    HAlbum album = AddAlbum(stored.c_str(), "", "", media, 1, 1);
    std::vector<HArtist> artists;
    for (const Song &s : songs) artists.push_back(AddArtist(s.artist.c_str()));
    VerifyAddSongListEmpty();
    for (size_t i = 0; i < songs.size(); i++)
        AddSong(songs[i].title.c_str(), songs[i].time, artists[i], album, songs[i].track);
    MergeAddSongList();
    RenumberArtists();
    RenumberAlbums();
    RenumberSongs();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: mksample <sample.txt> <SAMPLE.MUS>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        fprintf(stderr, "mksample: cannot read %s\n", argv[1]);
        return 1;
    }
    ConUseVirtual();
    WinInit(TEXT_MODE_C80, ADAPTER_VGA);
    if (!XInit()) {
        fprintf(stderr, "mksample: no record memory\n");
        return 1;
    }
    xMemAtStart = XMemLeft();

    std::string line, title;
    int16_t media = 0;
    std::vector<Song> songs;
    int lineNo = 0;
    while (std::getline(in, line)) {
        lineNo++;
        if (line.empty() || line[0] == '#') continue;
        // Converted before the length checks below, which therefore count code page 437 bytes, one
        // per character, as the records store them.
        line = Utf8ToCp437(line);
        std::vector<std::string> p = Split(line[0] == '=' ? line.substr(1) : line);
        if (line[0] == '=') {
            if (media) Store(media, title, songs);
            songs.clear();
            // Zero marks an unknown medium here, and before the first album line it makes a song
            // line fail.
            media = 0;
            for (int m = 1; m <= MEDIA_CNT; m++)
                if (p[0] == mediaName[m - 1]) media = (int16_t)m;
            if (!media || p.size() != 2) return Fail("bad album line", lineNo);
            title = p[1];
            continue;
        }
        if (!media || p.size() != 4) return Fail("bad song line", lineNo);
        int mm = 0, ss = 0;
        // A "-" leaves both numbers at 0, and a time of 0 is displayed as unknown. "3:05" becomes
        // 3 * 60 + 5 = 185 seconds.
        if (p[1] != "-" && sscanf(p[1].c_str(), "%d:%d", &mm, &ss) != 2) return Fail("bad time", lineNo);
        if (p[2].size() >= (size_t)TITLE_SIZE || p[3].size() >= (size_t)TITLE_SIZE || title.size() >= (size_t)TITLE_SIZE)
            return Fail("text too long", lineNo);
        songs.push_back({(int16_t)atoi(p[0].c_str()), (int16_t)(mm * 60 + ss), p[2], p[3]});
    }
    // No further album line follows the last album, so it is stored here.
    if (media) Store(media, title, songs);

    snprintf(config.musicFile, sizeof config.musicFile, "%s", argv[2]);
    dbChanged = 1;
    if (!WriteMusicFile()) {
        fprintf(stderr, "mksample: cannot write %s\n", argv[2]);
        return 1;
    }
    printf("mksample: %u albums, %u songs, %u artists\n", albumCnt, songCnt, artistCnt);
    XShutdown();
    return 0;
}
