// Record accessors and the song display line.
#include <gtest/gtest.h>

#include "db/dbtest.h"

namespace {

class Records : public ::testing::Test {
protected:
    void SetUp() override { FreshDb(); }
};

// The builder works on its arguments alone, so this test needs neither the fixture nor a database.
TEST(DisplayLine, Columns)
{
    // Columns 0-29 hold the title's first 29 characters and blanks, 30-35 the time.
    const std::string t29 = "12345678901234567890123456789";
    // Times below 1 show as question marks. Minutes are right-aligned in three columns, so 6000
    // seconds gives "100:00" and the largest int16_t, 32767, gives 546 minutes and 7 seconds,
    // still six characters wide. Titles of 29, 30 and 49 characters must give the same line.
    struct Case {
        std::string title;
        int16_t time;
        std::string head, time6;
    } cases[] = {
        {"Greensleeves", 125, "Greensleeves", "  2:05"},
        {"", 0, "", " ??:??"},
        {"A", 59, "A", "  0:59"},
        {"A", 60, "A", "  1:00"},
        {"A", 599, "A", "  9:59"},
        {"A", 600, "A", " 10:00"},
        {"A", 5999, "A", " 99:59"},
        {"A", 6000, "A", "100:00"},
        {"A", 32767, "A", "546:07"},
        {"A", -5, "A", " ??:??"},
        {t29, 1, t29, "  0:01"},
        {t29 + "0", 1, t29, "  0:01"},
        {t29 + "01234567890123456789", 1, t29, "  0:01"},
    };
    for (const Case &c : cases) {
        char line[DISPLAY_LINE_LEN + 1];
        SongBuildDisplayLine(c.title.c_str(), c.time, line);
        // The head is padded to 30 columns: "Greensleeves" has 12 characters and gets 18 blanks. A
        // 29-character title still gets one, which keeps it apart from the time.
        std::string want = c.head + std::string(30 - c.head.size(), ' ') + c.time6;
        EXPECT_EQ(std::string(line), want) << c.title << " " << c.time;
    }
}

TEST_F(Records, DisplayLineIsBuiltOnceAndClearedByEmptyText)
{
    HSong s = SongNew(5);
    ISetSongTitle(s, "Title");
    ISetSongTime(s, 61);
    // The empty text marks the line as not built, and the first get then builds and keeps it. Code
    // that changes a title or time must clear the line this way, or the old one goes on being
    // shown.
    ISetSongDisplayLine(s, "");
    char buf[100];
    EXPECT_EQ(std::string(IGetSongDisplayLine(s, buf, 100)), "Title" + std::string(25, ' ') + "  1:01");
    ISetSongTime(s, 0);  // kept until cleared
    EXPECT_EQ(std::string(IGetSongDisplayLine(s, buf, 100)), "Title" + std::string(25, ' ') + "  1:01");
    ISetSongDisplayLine(s, "");
    EXPECT_EQ(std::string(IGetSongDisplayLine(s, buf, 100)), "Title" + std::string(25, ' ') + " ??:??");
    ISetSongDisplayLine(s, "0123456789012345678901234567890123456789");
    // A text that is not empty is returned as given instead of a built line, cut from 40
    // characters to the line's 36.
    EXPECT_STREQ(IGetSongDisplayLine(s, buf, 100), "012345678901234567890123456789012345");
}

TEST_F(Records, TextGettersAreBoundedAndSettersStayInTheirFields)
{
    HAlbum a = AlbumNew(20, 0, 0);
    ISetAlbumTitle(a, "ABCDEFGHIJKLMNOPQRST");
    ISetAlbumCharField1(a, "");
    ISetAlbumCharField2(a, "z");
    char buf[12];
    memset(buf, 'x', sizeof buf);
    IGetAlbumTitle(a, buf, 10);  // ten characters, no terminator
    EXPECT_EQ(std::string(buf, 10), "ABCDEFGHIJ");
    EXPECT_EQ(buf[10], 'x');
    // Unlike the getter above, this one keeps a place for the terminator: a size of 10 gives nine
    // characters.
    EXPECT_STREQ(GetAlbumTitle(a, buf, 10), "ABCDEFGHI");

    HSong s = SongNew(20);
    ISetSongTitle(s, "ABCDEFGHIJKLMNOPQRST");
    // The song title getter ends its text within n, so it also returns nine characters.
    EXPECT_STREQ(IGetSongTitle(s, buf, 10), "ABCDEFGHI");

    // Over-long texts are cut to the field; the neighbouring fields survive.
    // (Records sized by their texts cut to their own lengths instead.)
#ifndef SPW_CONVENTIONAL
    std::string longText(80, 'L');
    ISetAlbumTitle(a, longText.c_str());
    ISetAlbumCharField1(a, longText.c_str());
    ISetAlbumMedia(a, MEDIA_DAT);
    char big[100];
    // The title field keeps 49 characters and the first text field 25. The "z" was stored earlier,
    // so it would be lost if either long text ran on into it.
    EXPECT_EQ(std::string(IGetAlbumTitle(a, big, 100)), std::string(49, 'L'));
    EXPECT_EQ(std::string(IGetAlbumCharField1(a, big, 100)), std::string(25, 'L'));
    EXPECT_STREQ(IGetAlbumCharField2(a, big, 100), "z");
    EXPECT_EQ(IGetAlbumMedia(a), MEDIA_DAT);

    HArtist ar = ArtistNew(80);
    ISetArtistName(ar, longText.c_str());
    // The link is written after the name, so the full 49 characters read back show that the two do
    // not overlap.
    ISetArtistFirstSong(ar, s);
    EXPECT_EQ(std::string(IGetArtistName(ar, big, 100)), std::string(49, 'L'));
    EXPECT_EQ(IGetArtistFirstSong(ar).h, s.h);
#endif
}

TEST_F(Records, UserFieldBlockLayout)
{
    UserFieldDefs uf = {};
    strcpy(uf.fieldName[0], "Genre");
    strcpy(uf.fieldName[3], "Notes");
    uf.menuChoiceCnt[0] = 2;
    // The two bytes differ, so the checks at 86 and 87 prove that the low byte is stored first.
    uf.menuChoiceCnt[1] = 0x1234;
    uf.charFieldUsed[1] = 1;
    strcpy(uf.menuChoice[0][1], "Folk");
    strcpy(uf.menuChoice[1][9], "Last");
    uint8_t b[USER_FIELD_DEFS_SIZE];
    UserFieldsToBytes(&uf, b);
    EXPECT_EQ(std::string((char *)b), "Genre");
    // Names take 21 bytes each, so the fourth starts at 3 * 21 = 63 and the counts follow at 84.
    EXPECT_EQ(std::string((char *)b + 63), "Notes");
    EXPECT_EQ(b[84], 2);
    EXPECT_EQ(b[86], 0x34);
    EXPECT_EQ(b[87], 0x12);
    EXPECT_EQ(b[90], 1);
    EXPECT_EQ(std::string((char *)b + 92 + 15), "Folk");
    // Choices take 15 bytes, ten to a field. The second field's block starts at 92 + 150 = 242,
    // and its last choice lies 9 * 15 = 135 bytes further on.
    EXPECT_EQ(std::string((char *)b + 242 + 135), "Last");
    UserFieldDefs back;
    UserFieldsFromBytes(&back, b);
    // back starts uninitialized, so the reader must fill the whole structure, including the bytes
    // after each text's terminator, for this comparison to hold.
    EXPECT_EQ(memcmp(&back, &uf, sizeof uf), 0);
}

} // namespace
