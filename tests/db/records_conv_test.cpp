// Records sized by their texts (conventional-memory edition).
#ifdef SPW_CONVENTIONAL

#include <gtest/gtest.h>

#include "db/dbtest.h"
#include "support/tempdir.h"

namespace {

class ConvRecords : public ::testing::Test {
protected:
    void SetUp() override { FreshDb(); }
};

// Reads a name of up to n characters. The getter leaves out the terminator when the text fills n,
// so strnlen bounds the scan. n must fit an int16_t.
std::string ArtistText(HArtist h, int n = 100)
{
    std::vector<char> buf(n);
    IGetArtistName(h, buf.data(), (int16_t)n);
    return std::string(buf.data(), strnlen(buf.data(), n));
}

TEST_F(ConvRecords, ArtistNameHoldsExactlyWhatItWasBuiltFor)
{
    HArtist empty = ArtistNew(0);
    ISetArtistName(empty, "");
    EXPECT_EQ(ArtistText(empty), "");

    HArtist yes = ArtistNew(3);
    ISetArtistName(yes, "Yes");
    // 4 is the smallest size that holds "Yes" and its terminator. The buffer is filled with 'x'
    // first, so the comparison passes only if the getter ends the text itself.
    for (int n : {4, 5, 50, 100}) {
        std::vector<char> buf(n, 'x');
        IGetArtistName(yes, buf.data(), (int16_t)n);
        EXPECT_STREQ(buf.data(), "Yes") << n;
    }

    // No width limit but the built length: 80 characters stay whole.
    std::string eighty(80, 'E');
    HArtist wide = ArtistNew(80);
    ISetArtistName(wide, eighty.c_str());
    EXPECT_EQ(ArtistText(wide), eighty);
}

TEST_F(ConvRecords, TextLongerThanTheRecordIsCutToItsRoom)
{
    HArtist ar = ArtistNew(5);
    // The links are set before the long name, so a name running past its five characters could
    // show up as a changed link.
    ISetArtistFirstSong(ar, HSong{0x1234});
    ISetArtistPrev(ar, HArtist{0x5678});
    ISetArtistNext(ar, HArtist{0x9abc});
    ISetArtistName(ar, "Much longer than five");
    EXPECT_EQ(ArtistText(ar), "Much ");
    EXPECT_EQ(IGetArtistFirstSong(ar).h, 0x1234u);
    EXPECT_EQ(IGetArtistPrev(ar).h, 0x5678u);
    EXPECT_EQ(IGetArtistNext(ar).h, 0x9abcu);

    // An album's texts stay in their own places.
    HAlbum al = AlbumNew(3, 2, 4);
    ISetAlbumTitle(al, "ABCDEFG");
    ISetAlbumCharField1(al, "abcdefg");
    ISetAlbumCharField2(al, "wxyz+");
    char buf[100];
    EXPECT_STREQ(IGetAlbumTitle(al, buf, 100), "ABC");
    EXPECT_STREQ(IGetAlbumCharField1(al, buf, 100), "ab");
    EXPECT_STREQ(IGetAlbumCharField2(al, buf, 100), "wxyz");

    HSong s = SongNew(2);
    ISetSongTitle(s, "Hello");
    ISetSongTime(s, 61);
    // The title keeps the two characters the record was built for, and the time field is
    // unaffected by the cut.
    EXPECT_STREQ(IGetSongTitle(s, buf, 100), "He");
    EXPECT_EQ(IGetSongTime(s), 61);
}

TEST_F(ConvRecords, AlbumTextsFollowOneAnotherInTheRecord)
{
    HAlbum al = AlbumNew(5, 0, 7);
    ISetAlbumTitle(al, "Title");
    ISetAlbumCharField1(al, "");
    ISetAlbumCharField2(al, "Seventh");
    ISetAlbumMedia(al, MEDIA_LP);
    ISetAlbumMenuField1(al, 2);
    ISetAlbumMenuField2(al, 3);
    ISetAlbumNext(al, HAlbum{77});
    const uint8_t *p = XLock(al);
    // Texts begin at byte 32 and are packed by their built lengths, each with a terminator.
    // "Title" takes bytes 32 to 37, the empty text is the single zero at 38, and "Seventh" starts
    // at 39 and ends with its zero at 46, 15 bytes in total.
    EXPECT_EQ(memcmp(p + 32, "Title\0\0Seventh\0", 15), 0);
    // Each lock is paired with an unlock. The cast only drops the const added above.
    XUnlock((void *)p);

    // The new text has seven characters like the old one, so it fits its place exactly and the
    // other fields must read back unchanged.
    ISetAlbumCharField2(al, "Eighth!");
    char buf[100];
    EXPECT_STREQ(IGetAlbumTitle(al, buf, 100), "Title");
    EXPECT_STREQ(IGetAlbumCharField1(al, buf, 100), "");
    EXPECT_STREQ(IGetAlbumCharField2(al, buf, 100), "Eighth!");
    EXPECT_EQ(IGetAlbumMedia(al), MEDIA_LP);
    EXPECT_EQ(IGetAlbumMenuField1(al), 2);
    EXPECT_EQ(IGetAlbumMenuField2(al), 3);
    EXPECT_EQ(IGetAlbumNext(al).h, 77u);

    // Bounded getters: a text that fills n arrives without a terminator.
    memset(buf, 'x', sizeof buf);
    // Three characters fill n, so "Tit" is copied and the 'x' at index 3 stays. Callers needing a
    // C string must allow for the terminator.
    IGetAlbumTitle(al, buf, 3);
    EXPECT_EQ(std::string(buf, 4), "Titx");
}

TEST_F(ConvRecords, LengthsOutsideTheRecordSizeAreKeptSafe)
{
    // A damaged file's length of -1 builds an empty name, with room for
    // the three-character mark of a duplicate artist.
    HArtist ar = ArtistNew(-1);
    ISetArtistName(ar, "");
    EXPECT_EQ(ArtistText(ar), "");
    // Four marks are offered to show the limit: three are kept and the fourth is cut.
    ISetArtistName(ar, "~~~~");
    EXPECT_EQ(ArtistText(ar), "~~~");

    // A song has no such spare room: a negative length acts as zero, and even a one-character
    // title is cut to nothing.
    HSong s = SongNew(-5);
    ISetSongTitle(s, "x");
    char buf[100];
    EXPECT_STREQ(IGetSongTitle(s, buf, 100), "");

    // Lengths that add up past the largest record fit what they can.
    HAlbum al = AlbumNew(32767, 32767, 32767);
    std::string huge(40000, 'h');
    ISetAlbumTitle(al, huge.c_str());
    ISetAlbumCharField1(al, huge.c_str());
    ISetAlbumCharField2(al, "tail");
    std::vector<char> big(32767);
    IGetAlbumTitle(al, big.data(), 32767);
    // The first text gets its full length and fills the buffer without a terminator, so only
    // strnlen can measure it.
    EXPECT_EQ(strnlen(big.data(), 32767), 32767u);
    IGetAlbumCharField1(al, big.data(), 32767);
    // From 65535 bytes, 32 go to the fixed part, 3 to the terminators and 32767 to the title,
    // which leaves 32733. The buffer still holds the title's characters, so the getter must write
    // the terminator at that point.
    EXPECT_EQ(strnlen(big.data(), 32767), 65535u - 32 - 3 - 32767);
    // Nothing is left for the third text, but its terminator is still there, so it reads as empty.
    EXPECT_STREQ(IGetAlbumCharField2(al, buf, 100), "");
}

TEST_F(ConvRecords, SongTitleAndDisplayLine)
{
    std::string sixty(60, 's');
    sixty[0] = 'S';
    HSong s = SongNew(60);
    ISetSongTitle(s, sixty.c_str());
    ISetSongTime(s, 125);
    // Setting an empty line makes the next get build it from the current title and time, so this
    // comes after both are set.
    ISetSongDisplayLine(s, "");
    char buf[100];
    EXPECT_EQ(std::string(IGetSongTitle(s, buf, 100)), sixty);
    // The line takes only 29 characters of the title, then one blank and the six-column time,
    // while the title itself stays at 60.
    EXPECT_EQ(std::string(IGetSongDisplayLine(s, buf, 100)), sixty.substr(0, 29) + "   2:05");

    HSong shortTitle = SongNew(5);
    ISetSongTitle(shortTitle, "Short");
    ISetSongTime(shortTitle, 0);
    ISetSongDisplayLine(shortTitle, "");
    // Five characters and 25 blanks fill the 30 title columns, and a time of 0 shows as question
    // marks.
    EXPECT_EQ(std::string(IGetSongDisplayLine(shortTitle, buf, 100)), "Short" + std::string(25, ' ') + " ??:??");
    EXPECT_EQ(std::string(IGetSongTitle(shortTitle, buf, 100)), "Short");
}

TEST_F(ConvRecords, ConstructorsClearTheChainLinks)
{
    // Reuse blocks that held other bytes, so the null is the constructor's.
    for (int i = 0; i < 8; i++) {
        // The freed block leaves 0xEE bytes in the heap for the next records to land on. A link or
        // title the constructor did not clear could then read as something other than zero or
        // empty.
        XHandle junk = XAlloc(200);
        memset(XLock(junk), 0xEE, 200);
        XFree(junk);
        HSong s = SongNew(40);
        HArtist a = ArtistNew(40);
        EXPECT_EQ(IGetSongNextSongByArtist(s).h, 0u);
        EXPECT_EQ(IGetArtistFirstSong(a).h, 0u);
        char buf[100];
        EXPECT_STREQ(IGetSongTitle(s, buf, 100), "");
    }
}

// A version-2 file of one artist, one album and one song with the given
// texts (written by some other program: the texts pass the forms' widths).
std::vector<uint8_t> OneSongFile(const std::vector<std::string> &texts)
{
    std::vector<uint8_t> b = {2, 0, 0, 0, 0};
    b.resize(5 + USER_FIELD_DEFS_SIZE, 0);
    for (uint8_t v : {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0x3C, 0, 0, 0, 0, 0, 1, 0}) b.push_back(v);
    for (const std::string &t : texts) {
        b.insert(b.end(), t.begin(), t.end());
        b.push_back(0);
    }
    // The lengths form a table after the texts and count the terminator: 99 characters give 100,
    // and an empty text gives 1.
    for (const std::string &t : texts) b.push_back((uint8_t)(t.size() + 1));
    b.push_back((uint8_t)texts.size());
    b.push_back(0);
    return b;
}

TEST_F(ConvRecords, LoadedTextsAreKeptWhole)
{
    const std::string artist(99, 'A'), title(60, 'T'), char1(40, 'c'), song(70, 'S');
    TempDir dir;
    // A static can be named in the lambda below without a capture. It is assigned on its own line
    // because a static's initializer runs only once.
    static std::string path;
    path = dir.path() + "/CONV.MUS";
    PutFile(path, OneSongFile({artist, title, char1, "", song}));
    ScreensAtKeys([] { LoadMusicFile(path.c_str()); }, {13});
    ConScriptKeys({});
    // A failed load must stop the test here, before the list heads are read as records.
    ASSERT_EQ(albumCnt, 1);
    EXPECT_EQ(ArtistName(artistList), artist);
    EXPECT_EQ(AlbumTitle(albumList), title);
    char buf[100];
    EXPECT_EQ(std::string(IGetAlbumCharField1(albumList, buf, 100)), char1);
    // The empty text between two long ones must load as empty and not shift the song title that
    // follows it.
    EXPECT_STREQ(IGetAlbumCharField2(albumList, buf, 100), "");
    EXPECT_EQ(SongTitle(songList), song);
    EXPECT_EQ(std::string(IGetSongDisplayLine(songList, buf, 100)), song.substr(0, 29) + "   1:00");
}

}  // namespace

#endif
