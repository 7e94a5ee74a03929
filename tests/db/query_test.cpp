// Query layer: fills, comparators, the time sort and the getters.
#include <gtest/gtest.h>

#include "db/dbtest.h"

namespace {

// FreshDb runs before each test, so exact counts and the list head songList can be checked against
// just what the test itself stores.
class Query : public ::testing::Test {
protected:
    void SetUp() override { FreshDb(); }
};

// Copies the first n entries out as raw handles so that two lists compare with one ==. The caller
// passes the count a fill returned, since entries past it do not belong to that result.
std::vector<uint32_t> Items(const BigArray *ba, int n)
{
    std::vector<uint32_t> v;
    for (int i = 0; i < n; i++) v.push_back(BaLongGet(ba, i));
    return v;
}

std::string SongTitles(const BigArray *ba, int n)
{
    std::string out;
    // Handles are turned into titles in list order, so one string checks both content and order.
    for (uint32_t h : Items(ba, n)) out += (out.empty() ? "" : ",") + SongTitle(HSong{h});
    return out;
}

TEST_F(Query, EmptyDatabase)
{
    BigArray *ba = BaLongNew(1);
    EXPECT_EQ(FillAlbumList(ba), 0);
    EXPECT_EQ(FillArtistList(ba), 0);
    EXPECT_EQ(FillSongList(ba), 0);
    // A zero handle stands for no record here, and the fills must answer it with a count of 0.
    EXPECT_EQ(FillAlbumSongs(ba, HAlbum{0}), 0);
    EXPECT_EQ(FillAlbumArtists(ba, HAlbum{0}), 0);
    EXPECT_EQ(MaxSongTitleLen() + MaxAlbumTitleLen() + MaxArtistNameLen() + MaxAlbumCharField1Len() +
                  MaxAlbumCharField2Len(), 0);
    EXPECT_FALSE(XVerify(GetAlbumSoleArtist(HAlbum{0})));
    // The buffer starts with other text, so the empty string can only come from the getter writing
    // its terminator for the null artist.
    char buf[10] = "junk";
    EXPECT_STREQ(GetArtistName(HArtist{0}, buf, 10), "");
    BaLongFree(ba);
}

// More albums than a page of a big array holds, all by one artist, added
// out of their list order with songs whose titles interleave the albums.
TEST_F(Query, OneArtistWithManyAlbums)
{
    const int n = 1100;
    char title[32], a[32], b[32];
    // 7 and 3 share no factor with 1100, so (i * 7) % n and (i * 3) % n each give every number
    // from 0 to 1099 once. The first album stored has i = 1099 and is "Album 1093". Each album
    // pairs one title from the lower half, 0 to 1099, with one from the upper half, 1100 to 2199.
    for (int i = n - 1; i >= 0; i--) {
        snprintf(title, sizeof title, "Album %04d", (i * 7) % n);
        snprintf(a, sizeof a, "Song %04d", i);
        snprintf(b, sizeof b, "Song %04d", n + (i * 3) % n);
        StoreAlbum(title, MEDIA_CD, {{a, 100, "Solo", 1}, {b, 100, "Solo", 2}});
    }
    // Adding a name that is already stored must give back the existing artist, or the fills below
    // would find no albums.
    HArtist solo = AddArtist("Solo");
    // songCnt is 2200 here, room enough for the 1100 albums as well as for the songs.
    BigArray *all = BaLongNew(songCnt), *ba = BaLongNew(songCnt);
    // With a single artist, the artist's albums must equal the whole album list, handle for
    // handle. The counts are asserted first because Items reads that many entries.
    ASSERT_EQ(FillArtistAlbums(ba, solo), n);
    ASSERT_EQ(FillAlbumList(all), n);
    EXPECT_EQ(Items(ba, n), Items(all, n));
    ASSERT_EQ(FillArtistSongs(ba, solo), 2 * n);
    ASSERT_EQ(FillSongList(all), 2 * n);
    EXPECT_EQ(Items(ba, 2 * n), Items(all, 2 * n));
    // The highest title comes from i = 733, where 1100 + 2199 % 1100 is 2199.
    EXPECT_EQ(SongTitle(HSong{BaLongGet(ba, 2 * n - 1)}), "Song 2199");
    BaLongFree(all);
    BaLongFree(ba);
}

TEST_F(Query, FillsAgainstASmallCollection)
{
    HAlbum early = StoreAlbum("Early", MEDIA_LP, {{"Dawn", 200, "Holst", 1}, {"Mars", 400, "Holst", 2},
                                                  {"Venus", 300, "Holst", 3}}, "c1", "c2", 2, 3);
    HAlbum late = StoreAlbum("Late", MEDIA_CD, {{"Air", 0, "Bach", 2}, {"Jupiter", 420, "Holst", 1}}, "", "longest text");
    HAlbum empty = AddAlbum("Silence", "", "", MEDIA_DAT, 1, 1);
    HArtist holst = AddArtist("Holst");
    BigArray *ba = BaLongNew(songCnt);

    EXPECT_EQ(FillAlbumList(ba), 3);
    EXPECT_EQ(Items(ba, 3), std::vector<uint32_t>({early.h, late.h, empty.h}));
    EXPECT_EQ(FillSongList(ba), 5);
    // Titles sort across albums: Air and Jupiter are from the second album, the other three from
    // the first.
    EXPECT_EQ(SongTitles(ba, 5), "Air,Dawn,Jupiter,Mars,Venus");
    EXPECT_EQ(FillAlbumSongs(ba, late), 2);
    EXPECT_EQ(SongTitles(ba, 2), "Jupiter,Air");  // track order
    EXPECT_EQ(FillAlbumSongs(ba, empty), 0);
    EXPECT_EQ(FillAlbumArtists(ba, late), 2);
    // Artists come in track order too: Jupiter by Holst is track 1 of this album and Air by Bach
    // is track 2.
    EXPECT_EQ(ArtistName(HArtist{BaLongGet(ba, 0)}), "Holst");
    EXPECT_EQ(FillArtistSongs(ba, holst), 4);
    EXPECT_EQ(SongTitles(ba, 4), "Dawn,Jupiter,Mars,Venus");
    EXPECT_EQ(FillArtistAlbums(ba, holst), 2);
    EXPECT_EQ(Items(ba, 2), std::vector<uint32_t>({early.h, late.h}));
    // songList is the head of the title order, so it is Air, which leads to the second album and
    // to Bach.
    EXPECT_EQ(FillSongAlbum(ba, songList), 1);
    EXPECT_EQ(BaLongGet(ba, 0), late.h);
    EXPECT_EQ(FillSongArtist(ba, songList), 1);
    EXPECT_EQ(ArtistName(HArtist{BaLongGet(ba, 0)}), "Bach");

    EXPECT_EQ(GetAlbumSoleArtist(early).h, holst.h);
    // A sole artist needs exactly one: two artists give a handle that fails XVerify, and so does
    // an album without songs.
    EXPECT_FALSE(XVerify(GetAlbumSoleArtist(late)));
    EXPECT_FALSE(XVerify(GetAlbumSoleArtist(empty)));

    char buf[100];
    EXPECT_EQ(GetAlbumMenuField(early, 1), 2);
    EXPECT_EQ(GetAlbumMenuField(early, 2), 3);
    // A field number other than 1 selects the second field, as 7 does here and 0 does for the text
    // field below.
    EXPECT_EQ(GetAlbumMenuField(early, 7), 3);
    EXPECT_STREQ(GetAlbumCharField(early, 1, buf, 100), "c1");
    EXPECT_STREQ(GetAlbumCharField(early, 0, buf, 100), "c2");
    EXPECT_EQ(MaxAlbumCharField2Len(), 12);
    EXPECT_EQ(MaxSongTitleLen(), 7);
    EXPECT_EQ(MaxArtistNameLen(), 5);
    // The size counts the terminator, so 10 leaves nine columns: "Air" and six blanks.
    FormatSongDisplayLine((int32_t)songList.h, buf, 10);
    EXPECT_STREQ(buf, "Air      ");
    BaLongFree(ba);
}

TEST_F(Query, TimeSortPutsUntimedFirstAndKeepsTitleOrderForTies)
{
    // A time below zero (from a file) is untimed like 0.
    StoreAlbum("A", 1, {{"Echo", 120, "X", 1}, {"Alpha", 120, "X", 2}, {"Delta", 0, "X", 3},
                        {"Bravo", 30, "X", 4}, {"Charlie", 0, "X", 5}, {"Coda", -5, "X", 6}});
    BigArray *ba = BaLongNew(songCnt);
    timeSort = 1;
    EXPECT_EQ(FillSongList(ba), 6);
    // Charlie, Coda and Delta tie as untimed despite the -5, then come 30 seconds and the two
    // songs of 120, each tie in title order.
    EXPECT_EQ(SongTitles(ba, 6), "Charlie,Coda,Delta,Bravo,Alpha,Echo");
    BaLongFree(ba);

    // No memory for the sort: a message, and the list stays in title order.
    ba = BaLongNew(songCnt);
    // The failure is armed after the array is allocated, so it strikes the sort's own memory and
    // not BaLongNew.
    FarFailAt(1);
    std::string screens = ScreensAtKeys([&] { FillSongList(ba); }, {13});
    FarFailAt(0);
    EXPECT_NE(screens.find("There is not enough memory available to sort the songs"), std::string::npos);
    EXPECT_EQ(SongTitles(ba, 6), "Alpha,Bravo,Charlie,Coda,Delta,Echo");
    BaLongFree(ba);
}

// The time sort gives exactly the comparator's order (time, then index),
// ties and untimed songs included.
TEST_F(Query, TimeSortMatchesTheComparator)
{
    std::vector<std::string> titles;
    std::vector<SongSpec> songs;
    // 37 and 90 share no factor, so the 90 titles are distinct but out of order. This loop must
    // finish before the next one takes c_str() pointers, because growing the vector moves the
    // strings.
    for (int i = 0; i < 90; i++) titles.push_back("Song " + std::to_string((i * 37) % 90));
    // Times are 0, 60, 120, 180 or 240, less one second on every eleventh song. Song 0 gets -1,
    // which is untimed, and song 11 gets 239.
    for (int i = 0; i < 90; i++)
        songs.push_back({titles[(size_t)i].c_str(), (int16_t)((i * 7919) % 5 * 60 - (i % 11 == 0)), "X",
                         (int16_t)(i + 1)});
    StoreAlbum("A", 1, songs);
    // With the time sort off, the fill gives title order, the input both sorts start from.
    timeSort = 0;
    BigArray *ba = BaLongNew(songCnt), *src = BaLongNew(songCnt), *expected = BaLongNew(songCnt);
    int n = FillSongList(ba);
    ASSERT_EQ(n, 90);
    // SortSongsByTime works in place on ba, so the reference sort needs its own copy of the input.
    for (int i = 0; i < n; i++) BaLongSet(src, i, BaLongGet(ba, i));
    BaLongSort(expected, src, QueryCompareSongTime);
    SortSongsByTime(ba, n);
    EXPECT_EQ(Items(ba, n), Items(expected, n));
    BaLongFree(ba);
    BaLongFree(src);
    BaLongFree(expected);
}

TEST_F(Query, ComparatorsHoldBeyond32767)
{
    // Indexes above 32,767 are stored as int16 and must still order.
    HSong a = SongNew(1), b = SongNew(1);
    struct Case {
        uint16_t ia, ib;
        int16_t ta, tb;
        int index, time;
    } cases[] = {
        {1, 40000, 5, 5, -1, -1},
        {40000, 1, 5, 5, 1, 1},
        {32767, 32768, 9, 1, -1, 1},
        {65535, 0, 1, 9, 1, -1},
        {2, 1, -5, 0, 1, 1}, // below zero is untimed: by index
    };
    for (const Case &c : cases) {
        // The cast turns 40000 into -25536. A signed comparison would then put it before 1, so the
        // comparators must read the index as unsigned.
        ISetSongIndex(a, (int16_t)c.ia);
        ISetSongIndex(b, (int16_t)c.ib);
        ISetSongTime(a, c.ta);
        ISetSongTime(b, c.tb);
        int r = QueryCompareSongIndex(&a.h, &b.h);
        // Only the sign of a comparator's result counts, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.index) << c.ia << " " << c.ib;
        r = QueryCompareSongTime(&a.h, &b.h);
        EXPECT_EQ((r > 0) - (r < 0), c.time) << c.ia << " " << c.ib;
    }
}

TEST_F(Query, FillsNeverWritePastTheArray)
{
    // An album of 150 songs from a foreign file against a 100-item array.
    HAlbum album = AddAlbum("Big", "", "", 1, 1, 1);
    VerifyAddSongListEmpty();
    for (int i = 0; i < 150; i++) {
        std::string n = "S" + std::to_string(1000 + i);
        // Every song has an artist of its own, so the artist fill reaches the limit as well as the
        // song fill.
        AddSong(n.c_str(), 10, AddArtist(n.c_str()), album, (int16_t)i);
    }
    // The added songs must be merged into the song list before the renumbering, and both must
    // precede the fills that rely on list and index order.
    MergeAddSongList();
    RenumberSongs();
    BigArray *ba = BaLongNew(ALBUM_MAX_SONGS);
    // The count returned is the capped one, so a caller looping up to it stays inside the array.
    EXPECT_EQ(FillAlbumSongs(ba, album), ALBUM_MAX_SONGS);
    EXPECT_EQ(FillAlbumArtists(ba, album), ALBUM_MAX_SONGS);
    EXPECT_FALSE(XVerify(GetAlbumSoleArtist(album)));
    BaLongFree(ba);
}

} // namespace
