// Database lists: name order, adding, renumbering, purging, deleting, reset.
#include <gtest/gtest.h>

#include "db/dbtest.h"

namespace {

// Checks the order, links and counts of the artist, album and song lists as records are added,
// removed and reset. Artists(), Albums() and Songs() return BROKEN or BADCOUNT when links, indexes
// or counts disagree, so comparing their text tests these as well. New songs wait in a separate
// list: VerifyAddSongListEmpty comes first, then AddSong, MergeAddSongList and RenumberSongs, and
// only then is the song list read. StoreAlbum keeps this order, and tests that do not use it
// repeat the steps themselves.
class Lists : public ::testing::Test {
protected:
    void SetUp() override { FreshDb(); }
};

// Reduces a comparison result to -1, 0 or 1, since only its sign is compared with the table.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(NameOrder, Table)
{
    struct Case {
        const char *a, *b;
        int sign;
    } cases[] = {
        {"abba", "ABBA", 0},
        {"Abc", "abd", -1},
        {"9 Lives", "A", -1},       // digits before letters
        {"Zoo", "[45]", -1},        // brackets after letters
        {"Zoo", "_Live", -1},
        {"z", "{", -1},             // 0x7B after a folded letter
        {"Z", "\x80", -1},          // bytes above 127 compare unsigned
        {"\xe9t\xe9", "\x82t\x82", 1},
        {"ab", "abc", -1},          // a text that ends first is smaller
        {"", "", 0},
        {"`", "a", 1},              // 0x60 sorts after the capital A
    };
    // Each pair is compared both ways, so the order must also be antisymmetric.
    for (const Case &c : cases) {
        EXPECT_EQ(Sign(NameCompare(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(NameCompare(c.b, c.a)), -c.sign) << c.b << " vs " << c.a;
    }
    EXPECT_TRUE(IsBracketedTitle("[45]"));
    EXPECT_TRUE(IsBracketedTitle("[3\" CD]"));
    EXPECT_FALSE(IsBracketedTitle("[Live"));
    EXPECT_FALSE(IsBracketedTitle(""));
}

TEST_F(Lists, AddArtistFindsOrInsertsInNameOrder)
{
    HArtist m = AddArtist("Mozart");
    AddArtist("Bach");
    AddArtist("Vivaldi");
    AddArtist("Handel");
    EXPECT_EQ(Artists(), "Bach,Handel,Mozart,Vivaldi");
    // Mozart was stored first, at index 0. Bach and Handel went in front of it, so its index must
    // have moved to 2 while the handle stayed valid.
    EXPECT_EQ(IGetArtistIndex(m), 2);

    // Cleared so that the check below shows that finding an existing name is no change. The
    // spelling stored first is kept.
    dbChanged = 0;
    HArtist again = AddArtist("MOZART");
    EXPECT_EQ(again.h, m.h);
    EXPECT_EQ(ArtistName(again), "Mozart");
    EXPECT_EQ(artistCnt, 4);
    EXPECT_EQ(dbChanged, 0);

    AddArtist("Albinoni");  // before every name: all indexes shift
    AddArtist("Zelenka");
    EXPECT_EQ(Artists(), "Albinoni,Bach,Handel,Mozart,Vivaldi,Zelenka");
    EXPECT_EQ(dbChanged, 1);
}

TEST_F(Lists, AlbumOrderWithBracketedTitles)
{
    for (const char *t : {"Zoo", "[45]", "Abbey Road", "_Live", "[3\" CD]"}) AddAlbum(t, nullptr, nullptr, 1, 1, 1);
    // This is not plain NameCompare order, which would put [3" CD] before [45] and _Live.
    // Bracketed titles are placed by a rule of their own in the album list.
    EXPECT_EQ(Albums(), "Abbey Road,Zoo,[45],_Live,[3\" CD]");
    HAlbum second = AddAlbum("Zoo", "x", nullptr, 2, 1, 1);  // in front of its equal
    EXPECT_EQ(IGetAlbumIndex(second), 1);
    EXPECT_EQ(IGetAlbumMedia(second), 2);
    EXPECT_EQ(Albums(), "Abbey Road,Zoo,Zoo,[45],_Live,[3\" CD]");
    char buf[100];
    // The second character field was passed as null and must read back as an empty text.
    EXPECT_STREQ(IGetAlbumCharField2(second, buf, 100), "");
}

TEST_F(Lists, SongsJoinTheirChainsAndTheSongList)
{
    HAlbum a = StoreAlbum("Suites", MEDIA_CD,
                          {{"Gigue", 100, "Bach", 3}, {"Allemande", 200, "Bach", 1}, {"Courante", 150, "Bach", 2},
                           {"Prelude", 90, "Bach", 1}});
    // Prelude and Allemande share track 1, and the one added later goes in front.
    EXPECT_EQ(TrackChain(a), "Prelude:1,Allemande:1,Courante:2,Gigue:3");
    EXPECT_EQ(Songs(), "Allemande,Courante,Gigue,Prelude");
    EXPECT_EQ(ArtistChain(artistList), "Prelude,Courante,Allemande,Gigue");  // newest first

    // A second batch with equal titles merges next to them.
    StoreAlbum("More", MEDIA_LP, {{"Gigue", 1, "Purcell", 1}, {"Gigue", 2, "Purcell", 2}, {"Air", 3, "Purcell", 3},
                                  {"Zephyr", 4, "Purcell", 4}});
    EXPECT_EQ(Songs(), "Air,Allemande,Courante,Gigue,Gigue,Gigue,Prelude,Zephyr");
    EXPECT_EQ(songCnt, 8);
    EXPECT_FALSE(XVerify(addSongList));
}

TEST_F(Lists, RemoveSongFromArtistKeepsTheRestInOrder)
{
    StoreAlbum("A", 1, {{"s1", 1, "X", 1}, {"s2", 1, "X", 2}, {"s3", 1, "X", 3}, {"s4", 1, "X", 4}});
    HArtist x = artistList;
    ASSERT_EQ(ArtistChain(x), "s4,s3,s2,s1");
    HSong s[4];
    int i = 0;
    // Songs are walked in title order, so s[0] is s1 and s[3] is s4, the reverse of the artist
    // chain.
    for (HSong t = songList; XVerify(t); t = IGetSongNext(t)) s[i++] = t;
    RemoveSongFromArtist(x, s[2]);  // middle
    EXPECT_EQ(ArtistChain(x), "s4,s2,s1");
    RemoveSongFromArtist(x, s[3]);  // first
    RemoveSongFromArtist(x, s[0]);  // last
    EXPECT_EQ(ArtistChain(x), "s2");
    RemoveSongFromArtist(x, s[0]);  // not on the chain: nothing changes
    EXPECT_EQ(ArtistChain(x), "s2");
    HArtist y = AddArtist("Y");
    // AddSongToArtist asserts that the song has no next link. s4 headed a chain when it was
    // removed, so this works only because the removal cleared its link.
    AddSongToArtist(y, s[3]);
    EXPECT_EQ(ArtistChain(y), "s4");
    AddSongToArtist(x, s[0]);
    EXPECT_EQ(ArtistChain(x), "s1,s2");
    // s1 now heads the chain of X and links to s2, so it must be taken off that chain before it
    // can join another. The backslashes keep the parentheses literal in the pattern.
    EXPECT_DEATH(AddSongToArtist(y, s[0]), "Assertion failed: !XVerify\\(IGetSongNextSongByArtist\\(song\\)\\), file query, line 1009");
}

TEST_F(Lists, PurgeArtistsWithoutSongs)
{
    // The cases cover an empty list, a list purged completely, and artists removed at the start,
    // at the end and next to each other in the middle.
    struct Case {
        std::vector<const char *> names;
        std::vector<bool> hasSong;
        const char *left;
    } cases[] = {
        {{}, {}, ""},
        {{"A", "B", "C"}, {false, false, false}, ""},
        {{"A", "B", "C"}, {true, true, false}, "A,B"},
        {{"A", "B", "C"}, {false, true, false}, "B"},
        {{"A", "B", "C", "D"}, {true, false, false, true}, "A,D"},
    };
    for (const Case &c : cases) {
        FreshDb();
        HAlbum album = AddAlbum("Album", "", "", 1, 1, 1);
        VerifyAddSongListEmpty();
        for (size_t i = 0; i < c.names.size(); i++) {
            HArtist a = AddArtist(c.names[i]);
            if (c.hasSong[i]) AddSong(c.names[i], 10, a, album, (int16_t)(i + 1));
        }
        // The songs are merged and numbered first, so that the purge runs on finished lists.
        MergeAddSongList();
        RenumberSongs();
        PurgeArtistsWithoutSongs();
        EXPECT_EQ(Artists(), c.left);
    }
}

TEST_F(Lists, DeleteAlbumRemovesItsSongsAndLonelyArtists)
{
    StoreAlbum("First", 1, {{"a1", 1, "Shared", 1}, {"a2", 1, "Only", 2}});
    HAlbum second = StoreAlbum("Second", 1, {{"b1", 1, "Shared", 1}, {"b2", 1, "Other", 2}});
    StoreAlbum("Third", 1, {{"c1", 1, "Zed", 1}});
    // Albums are kept in title order, so the head of the list is First.
    HAlbum first = albumList;
    dbChanged = 0;
    DeleteAlbum(first);
    EXPECT_EQ(Albums(), "Second,Third");
    EXPECT_EQ(Songs(), "b1,b2,c1");
    // Only loses its one song and goes, while Shared stays because of b1 on Second.
    EXPECT_EQ(Artists(), "Other,Shared,Zed");
    // Shared exists, so AddArtist just looks it up and does not touch dbChanged before the check
    // below.
    EXPECT_EQ(ArtistChain(AddArtist("Shared")), "b1");
    EXPECT_EQ(dbChanged, 1);
    DeleteAlbum(second);
    // With Second gone, b1 was the last song of Shared, so Shared and Other both disappear.
    EXPECT_EQ(Artists(), "Zed");
    EXPECT_EQ(Songs(), "c1");
}

TEST_F(Lists, DeleteAlbumWithMoreThanAHundredArtists)
{
    HAlbum album = AddAlbum("Big", "", "", 1, 1, 1);
    VerifyAddSongListEmpty();
    for (int i = 0; i < 150; i++) {
        // Starting at 1000 gives each number four digits, so text order equals number order. Each
        // of the 150 artists has one song, so deleting the album must remove them all.
        std::string name = "Artist " + std::to_string(1000 + i);
        AddSong(name.c_str(), 60, AddArtist(name.c_str()), album, (int16_t)(i + 1));
    }
    MergeAddSongList();
    RenumberSongs();
    StoreAlbum("Kept", 1, {{"k", 1, "Keeper", 1}});
    DeleteAlbum(album);
    EXPECT_EQ(Artists(), "Keeper");
    EXPECT_EQ(Albums(), "Kept");
    EXPECT_EQ(Songs(), "k");
}

TEST_F(Lists, ResetAsksBeforeDiscardingChanges)
{
    StoreAlbum("Album", 1, {{"Song", 60, "Artist", 1}});
    strcpy(userFields.fieldName[0], "Genre");
    userFields.menuChoiceCnt[0] = 2;
    userFields.charFieldUsed[1] = 1;
    strcpy(userFields.menuChoice[0][0], "Folk");
    dbLoaded = 1;

    // Only Y or N answer; N leaves everything.
    std::string screens = ScreensAtKeys(ResetDatabase, {13, 27, 'n'});
    EXPECT_NE(screens.find("you'll lose those changes.  Are you sure you want to do this?"), std::string::npos);
    // All three keys were read, so Enter and Esc were taken and ignored before N answered.
    EXPECT_EQ(ConScriptLeft(), 0u);
    EXPECT_EQ(Albums(), "Album");
    EXPECT_EQ(dbChanged, 1);

    ScreensAtKeys(ResetDatabase, {'y'});
    EXPECT_EQ(albumCnt + artistCnt + songCnt, 0);
    EXPECT_FALSE(XVerify(albumList) || XVerify(artistList) || XVerify(songList));
    EXPECT_EQ(dbChanged, 0);
    EXPECT_EQ(dbLoaded, 0);
    // A reset keeps the field names, but clears the menu choices, their counts and the flags for
    // used fields.
    EXPECT_STREQ(userFields.fieldName[0], "Genre");
    EXPECT_EQ(userFields.menuChoiceCnt[0], 0);
    EXPECT_EQ(userFields.charFieldUsed[1], 0);
    EXPECT_EQ(userFields.menuChoice[0][0][0], 0);

    // Without changes there is no question.
    ConScriptKeys({});
    // The script is empty, so a question would find no key to read.
    ResetDatabase();
    EXPECT_EQ(dbChanged, 0);
}

TEST_F(Lists, RenumberChecksTheCount)
{
    StoreAlbum("Album", 1, {{"Song", 60, "Artist", 1}});
    // The list holds one song, so the walk ends with i at 1 and the comparison with 2 must stop
    // the program.
    songCnt = 2;
    EXPECT_DEATH(RenumberSongs(), "Assertion failed: i == songCnt, file db, line 664");
}

} // namespace
