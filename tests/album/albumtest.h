// Shared set-up of the album tests: an empty database on the virtual
// screen, the form's line buffers while a test works on them directly,
// key scripts, and disc images for the CD reader.
#ifndef SPW_TESTS_ALBUM_ALBUMTEST_H
#define SPW_TESTS_ALBUM_ALBUMTEST_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "album/album.h"
#include "db/dbtest.h"
#include "platform/farheap.h"
#include "ui/screen.h"
#include "ui/editfld.h"
#include "ui/keys.h"

namespace albumtest {

enum {
    TAB = 9, ENTER = 13, ESC = 27, SHIFT_TAB = 0x10F, F2 = 0x13C, F5 = 0x13F, F6 = 0x140, F7 = 0x141,
    F9 = 0x143, UP = 0x148, DOWN = 0x150, LEFT = 0x14B, RIGHT = 0x14D,
};

// Keys of a text followed by more keys.
inline std::vector<int> K(const std::string &text, std::vector<int> more = {})
{
    std::vector<int> k;
    for (unsigned char c : text) k.push_back(c);
    k.insert(k.end(), more.begin(), more.end());
    return k;
}

inline std::vector<int> operator+(std::vector<int> a, const std::vector<int> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline void FreeClipboard()
{
    while (albumClip) {
        AlbumClipLine *next = albumClip->next;
        FarRelease(albumClip);
        albumClip = next;
    }
}

inline void FreeLineBuffers()
{
    for (int i = 0; i < ALBUM_LINES; i++) {
        FarRelease(songTitle[i]);
        FarRelease(songArtist[i]);
        songTitle[i] = songArtist[i] = nullptr;
    }
}

inline int ClipDepth()
{
    int n = 0;
    for (AlbumClipLine *e = albumClip; e; e = e->next) n++;
    return n;
}

// Every screen seen at a key read (25 rows of 80 code page 437 bytes, each
// ending in a line feed), for what the screen showed meanwhile.
inline std::vector<std::string> &Seen()
{
    static std::vector<std::string> seen;
    return seen;
}

class AlbumTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshDb();
        int16_t mono = 0;
        ScreenInit(&mono);
        memset(keyTable, 0, sizeof keyTable);
        curForm = nullptr;
        curField = nullptr;
        dbLoaded = 1;
        setenv("SPOOLWS_CDROM", "", 1);
        FreeClipboard();
        FreeLineBuffers();
        albumWindow = albumFormWindow = nullptr;
    }
    void TearDown() override
    {
        ConSetKeyObserver(nullptr);
        unsetenv("SPOOLWS_CDROM");
        FreeClipboard();
        FreeLineBuffers();
    }

    // The buffers as EditAlbum has them, for tests of the steps alone.
    void Buffers()
    {
        for (int i = 0; i < ALBUM_LINES; i++) {
            songTitle[i] = (char *)FarCalloc(1, TITLE_SIZE);
            songArtist[i] = (char *)FarCalloc(1, TITLE_SIZE);
        }
        AlbumFormBuild();
        AlbumFormLoad(HAlbum{0});
    }

    static void SetLine(int k, const char *title, const char *artist, const char *min, const char *sec)
    {
        snprintf(songTitle[k], TITLE_SIZE, "%s", title);
        snprintf(songArtist[k], TITLE_SIZE, "%s", artist);
        snprintf(songMinutes[k], 3, "%s", min);
        snprintf(songSeconds[k], 3, "%s", sec);
    }

    static std::string Line(int k)
    {
        return std::string(songTitle[k]) + "|" + songArtist[k] + "|" + songMinutes[k] + ":" + songSeconds[k];
    }

    // Runs the screen with a script that must end it.
    void Run(HAlbum album, const std::vector<int> &keys)
    {
        Seen().clear();
        ConScriptKeys(keys);
        ConSetKeyObserver([](int) {
            std::string s;
            for (int y = 1; y <= 25; y++) {
                for (int x = 1; x <= 80; x++) s += (char)ConCellChar(x, y);
                s += '\n';
            }
            Seen().push_back(s);
        });
        EditAlbum(album);
        ConSetKeyObserver(nullptr);
        EXPECT_EQ(ConScriptLeft(), 0u);
    }

    static bool SeenText(const std::string &text)
    {
        for (const std::string &s : Seen())
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
};

// "title:track:time" of an album's songs in track order, with the artist.
inline std::string AlbumSongs(HAlbum album)
{
    std::string out;
    for (HSong s = IGetAlbumFirstSong(album); XVerify(s); s = IGetSongNextSongOnAlbum(s)) {
        out += out.empty() ? "" : ",";
        out += SongTitle(s) + ":" + std::to_string(IGetSongTrack(s)) + ":" + std::to_string(IGetSongTime(s)) +
               ":" + ArtistName(IGetSongArtist(s));
    }
    return out;
}

inline HAlbum FindAlbum(const std::string &title)
{
    for (HAlbum a = albumList; XVerify(a); a = IGetAlbumNext(a))
        if (AlbumTitle(a) == title) return a;
    return HAlbum{0};
}

// Writes disc.cue and a sparse disc.bin of silent audio sectors into dir:
// tracks numbered from first, starting at the given frames of the file
// (75 a second), the file totalFrames long. Returns the .cue path.
inline std::string MakeDisc(const std::string &dir, int first, const std::vector<int> &startFrames, int totalFrames)
{
    std::string bin = dir + "/disc.bin", cue = dir + "/disc.cue";
    FILE *f = fopen(bin.c_str(), "wb");
    if (!f || ftruncate(fileno(f), (off_t)totalFrames * 2352) != 0) abort();
    fclose(f);
    std::ofstream c(cue);
    c << "FILE \"disc.bin\" BINARY\n";
    for (size_t i = 0; i < startFrames.size(); i++) {
        int fr = startFrames[i];
        char idx[32];
        snprintf(idx, sizeof idx, "%02d:%02d:%02d", fr / 75 / 60, fr / 75 % 60, fr % 75);
        char trk[8];
        snprintf(trk, sizeof trk, "%02d", first + (int)i);
        c << "  TRACK " << trk << " AUDIO\n    INDEX 01 " << idx << "\n";
    }
    return cue;
}

} // namespace albumtest

#endif
