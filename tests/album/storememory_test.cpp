// Storing an album when the record memory runs short: the store is refused
// before anything changes, only what is really needed is asked for, and
// Quit's save still has room afterwards.
#include "album/albumtest.h"

#include "db/db2.h"
#include "support/tempdir.h"

using namespace albumtest;

namespace {

const char NO_ROOM[] = "There is not enough memory left to store this album";

class StoreMemoryTest : public AlbumTest {
protected:
    HAlbum old{0};

    // A small store with the album "Old" by Band; the far heap holds the
    // records in the conventional-memory edition.
    void Base()
    {
        // The far heap is emptied below: buffers of an earlier round are gone.
        for (int i = 0; i < ALBUM_LINES; i++) songTitle[i] = songArtist[i] = nullptr;
        FreshDb(64);
        dbLoaded = 1;
        old = StoreAlbum("Old", MEDIA_CD, {{"Song", 100, "Band", 1}, {"Tune", 90, "Band", 2}});
        dbChanged = 0;
    }

    // The new album: Band (known) and Solo (new), two songs.
    static void NewAlbumLines()
    {
        snprintf(albumTitleText, TITLE_SIZE, "Big");
        snprintf(albumArtistText, TITLE_SIZE, "Band");
        SetLine(0, "One", "", "", "");
        SetLine(1, "Two", "Solo", "", "");
    }

    // The smallest record memory left, once the form's buffers are taken,
    // with which the new album is stored.
    uint32_t Boundary()
    {
        Base();
        Buffers();
        return LeastRecordMemory(XMemLeft(), [&](uint32_t left) {
            Base();
            Buffers();
            NewAlbumLines();
            TakeRecordMemoryDownTo(left);
            return AlbumFormFits(HAlbum{0}) != 0;
        });
    }

    // Runs the form with `left` bytes of record memory once it has taken its
    // buffers.
    void RunWith(HAlbum album, uint32_t left, const std::vector<int> &keys)
    {
        static uint32_t squeezeTo;
        static bool squeezed;
        squeezeTo = left;
        squeezed = false;
        Seen().clear();
        ConScriptKeys(keys);
        ConSetKeyObserver([](int) {
            if (!squeezed) {
                squeezed = true;
                TakeRecordMemoryDownTo(squeezeTo);
            }
            std::string s;
            for (int y = 1; y <= 25; y++)
                for (int x = 1; x <= 80; x++) s += (char)ConCellChar(x, y);
            Seen().push_back(s);
        });
        EditAlbum(album);
        ConSetKeyObserver(nullptr);
        EXPECT_EQ(ConScriptLeft(), 0u);
    }

    static int ScreensWith(const std::string &text)
    {
        int n = 0;
        for (const std::string &s : Seen()) n += s.find(text) != std::string::npos;
        return n;
    }
};

const std::vector<int> TYPE_NEW_ALBUM =
    K("Big", {TAB}) + K("Band", {TAB, ENTER}) + K("One", {DOWN}) + K("Two", {TAB}) + K("Solo", {});

TEST_F(StoreMemoryTest, NewAlbumJustFitsOrIsRefusedARecordShort)
{
    uint32_t boundary = Boundary();
    ASSERT_GT(boundary, 0u);
    TempDir dir;
    snprintf(config.musicFile, sizeof config.musicFile, "%s/MY.MUS", dir.path().c_str());

    // Just fits: stored, every byte of it used, and the save still works.
    Base();
    RunWith(HAlbum{0}, boundary, TYPE_NEW_ALBUM + std::vector<int>{ESC});
    EXPECT_EQ(ScreensWith(NO_ROOM), 0);
    EXPECT_EQ(AlbumSongs(FindAlbum("Big")), "One:1:0:Band,Two:2:0:Solo");
    EXPECT_EQ(XMemLeft(), 0u) << "memory was kept back that the store did not need";
    EXPECT_EQ(WriteMusicFile(), 1);

    // A record short: the box, then the album is still in the form, and Esc
    // leaves without storing it and without a second box.
    Base();
    RunWith(HAlbum{0}, boundary - RECORD_STEP, TYPE_NEW_ALBUM + std::vector<int>{ESC, ' ', ESC});
    EXPECT_EQ(ScreensWith(NO_ROOM), 1);
    ASSERT_GE(Seen().size(), 2u);
    EXPECT_NE(Seen().back().find("Solo"), std::string::npos) << "the typed album is still in the form";
    EXPECT_EQ(Albums(), "Old");
    EXPECT_EQ(Artists(), "Band");
    EXPECT_EQ(songCnt, 2);
    EXPECT_FALSE(dbChanged);
    EXPECT_EQ(XMemLeft(), boundary - RECORD_STEP);
    for (int i = 0; i < ALBUM_LINES; i++) ASSERT_EQ(songTitle[i], nullptr);

    // Each F2 is a new try, with its own box; Esc still leaves.
    Base();
    RunWith(HAlbum{0}, boundary - RECORD_STEP, TYPE_NEW_ALBUM + std::vector<int>{F2, ' ', F2, ' ', ESC});
    EXPECT_EQ(ScreensWith(NO_ROOM), 2);
    EXPECT_EQ(Albums(), "Old");
}

TEST_F(StoreMemoryTest, EditedAlbum)
{
    TempDir dir;
    snprintf(config.musicFile, sizeof config.musicFile, "%s/MY.MUS", dir.path().c_str());

    // With no record memory left, a new title fits in the room the old
    // album gives back.
    Base();
    RunWith(old, 0, K("New", {ESC, 'Y'}));
    EXPECT_EQ(ScreensWith(NO_ROOM), 0);
    EXPECT_EQ(AlbumSongs(FindAlbum("New")), "Song:1:100:Band,Tune:2:90:Band");
    EXPECT_EQ(WriteMusicFile(), 1);

    // A song more does not fit: the box, and the old album stays whole.
    Base();
    RunWith(old, 0, K("", {TAB, TAB, ENTER, DOWN, DOWN}) + K("Extra", {ESC, 'Y', ' ', ESC}));
    EXPECT_EQ(ScreensWith(NO_ROOM), 1);
    EXPECT_EQ(Albums(), "Old");
    EXPECT_EQ(AlbumSongs(old), "Song:1:100:Band,Tune:2:90:Band");
    EXPECT_FALSE(dbChanged);
    EXPECT_EQ(WriteMusicFile(), 1);
}

} // namespace
