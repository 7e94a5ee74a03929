// The selection list: S, U and C on the screen, the limit of 63 songs,
// the total time and the list operations the Arrange screen uses.
#include "select/selecttest.h"

#include <cstring>

#include "arrange/arrange.h"

namespace seltest {
namespace {

using Names_ = std::vector<std::string>;

std::vector<std::string> Titles30(const Frame &f, int p)
{
    std::vector<std::string> v;
    for (const std::string &r : Rows(f, p)) v.push_back(Trim(r.substr(0, 30)));
    return v;
}

TEST_F(SelectTest, PickSongsAlbumsAndArtistsWithoutCopies)
{
    Collection();
    // Abbey Road twice, then its song Something, then in the artist view
    // Joni Mitchell (title order), then in the song view Crazy Love.
    RunSelect({'S', 's', TAB, TAB, DOWN, 'S', F2, DOWN, 'S', F2, END, UP, UP, UP, UP, 'S', ESC});
    EXPECT_EQ(SelectedTitles(), Names_({"Come Together", "Something", "Because", "A Case Of You", "All I Want",
                                        "Big Yellow Taxi", "Little Green", "My Old Man", "Crazy Love"}));
    // Panel 3 follows every S while another panel has the focus.
    const auto &fr = Frames();
    EXPECT_EQ(Titles30(fr[1], 3), Names_({"Come Together", "Something", "Because"}));
    EXPECT_TRUE(Has(BottomBorder(fr[1], 3), "  10:08 "));
    EXPECT_EQ(Titles30(fr[2], 3), Titles30(fr[1], 3)); // the second S changed nothing
    EXPECT_EQ(Titles30(fr.back(), 3).size(), 6u);      // six rows of the nine
    EXPECT_EQ(Bar(fr.back(), 3), "");
}

TEST_F(SelectTest, TheTotalAndItsCaption)
{
    struct Case {
        int16_t gap;
        std::vector<int16_t> times;
        const char *caption;
    };
    const Case cases[] = {
        {2, {}, "   0:00 "},
        {2, {180, 180, 180}, "   9:06 "},       // the gap after the last song too
        {0, {180, 0, 200}, " ???:?? "},
        {0, {21845, 21845, 21845}, " 1092:15 "}, // 65535 seconds: no 16-bit wrap to "unknown"
        {9, std::vector<int16_t>(63, 32000), " 33609:27 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        SelectClear();
        FreshDb();
        config.songGap = c.gap;
        std::vector<SongSpec> songs;
        static char titles[64][8];
        for (size_t i = 0; i < c.times.size(); i++) {
            snprintf(titles[i], sizeof titles[i], "T%02d", (int)i);
            songs.push_back({titles[i], c.times[i], "A", (int16_t)(i + 1)});
        }
        HAlbum album = StoreAlbum("Times", MEDIA_CD, songs);
        SelectAddAlbum(album);
        ASSERT_EQ(selectCnt, (int16_t)c.times.size());
        SelectComputeTotal();
        char buf[24];
        SelectFormatTotal(buf, sizeof buf);
        EXPECT_STREQ(buf, c.caption);
    }
    EXPECT_FALSE(selectTotalUnknown);
    EXPECT_EQ(selectTotal, 63 * 32009);
}

TEST_F(SelectTest, UnknownTimeShowsOnTheScreenUntilTheSongLeaves)
{
    StoreAlbum("Odd", MEDIA_CD, {{"Known", 100, "A", 1}, {"Unknown", 0, "A", 2}});
    RunSelect({'S', TAB, TAB, TAB, END, 'U', ESC});
    EXPECT_TRUE(Has(BottomBorder(Frames()[1], 3), " ???:?? "));
    EXPECT_TRUE(Has(BottomBorder(Frames().back(), 3), "   1:40 "));
}

// 63 songs by Filler on album Fill, five by Quintet on album Five.
class SelectLimit : public SelectTest {
protected:
    std::vector<HSong> fill, five;
    void SetUp() override
    {
        SelectTest::SetUp();
        static char titles[63][8];
        std::vector<SongSpec> songs;
        for (int i = 0; i < 63; i++) {
            snprintf(titles[i], sizeof titles[i], "F%02d", i);
            songs.push_back({titles[i], 60, "Filler", (int16_t)(i + 1)});
        }
        HAlbum a = StoreAlbum("Fill", MEDIA_CD, songs);
        HAlbum b = StoreAlbum("Five", MEDIA_CD,
                              {{"Q1", 60, "Quintet", 1}, {"Q2", 60, "Quintet", 2}, {"Q3", 60, "Quintet", 3},
                               {"Q4", 60, "Quintet", 4}, {"Q5", 60, "Quintet", 5}});
        BigArray *ba = BaLongNew(songCnt);
        for (int i = 0, n = FillAlbumSongs(ba, a); i < n; i++) fill.push_back(HSong{BaLongGet(ba, i)});
        for (int i = 0, n = FillAlbumSongs(ba, b); i < n; i++) five.push_back(HSong{BaLongGet(ba, i)});
        BaLongFree(ba);
    }
    void Preselect(int fromFill, bool firstOfFive = false)
    {
        if (firstOfFive) SelectAddSong(five[0]);
        for (int i = 0; i < fromFill; i++) SelectAddSong(fill[i]);
    }
};

TEST_F(SelectLimit, PickingPast63SongsShowsTheMessageOnce)
{
    const char *msg = "You have selected too many songs";
    struct Case {
        const char *name;
        int preselect;
        bool firstOfFive;
        std::vector<int> keys;
        int16_t count;
        int messages;
    };
    const Case cases[] = {
        {"album, 62 selected", 62, false, {DOWN, 'S', ENTER, ESC}, 63, 1},
        {"artist, 62 selected", 62, false, {F2, DOWN, 'S', ENTER, ESC}, 63, 1},
        {"album, 63 selected, its first song among them", 62, true, {DOWN, 'S', ESC}, 63, 0},
        {"song, 63 selected", 63, false, {F2, F2, END, 'S', ENTER, ESC}, 63, 1},
        {"whole album of 63 into an empty list", 0, false, {'S', ESC}, 63, 0},
        {"whole album of 63 then one more", 0, false, {'S', DOWN, 'S', ENTER, ESC}, 63, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SelectClear();
        Preselect(c.preselect, c.firstOfFive);
        RunSelect(c.keys);
        EXPECT_EQ(selectCnt, c.count);
        EXPECT_EQ(FramesShowing(msg), c.messages);
    }
}

TEST_F(SelectTest, UnselectAndClear)
{
    Collection();
    // Three songs; on the selection: End, U (bar to the new last), U, U.
    RunSelect({'S', TAB, TAB, TAB, END, 'U', 'u', 'U', 'U', 'C', ESC});
    const auto &fr = Frames();
    EXPECT_EQ(Bar(fr[5], 3).substr(0, 7), "Because");
    EXPECT_EQ(Titles30(fr[6], 3), Names_({"Come Together", "Something"}));
    EXPECT_EQ(Bar(fr[6], 3).substr(0, 9), "Something");
    EXPECT_EQ(Titles30(fr[7], 3), Names_({"Come Together"}));
    EXPECT_TRUE(Rows(fr[8], 3).empty());
    EXPECT_TRUE(Has(BottomBorder(fr[8], 3), "   0:00 "));
    EXPECT_EQ(selectCnt, 0);

    // C clears the selection and the tape; only on panel 3.
    lineState[0][0] = LINE_TEXT;
    strcpy(lineText[0][0], "a comment");
    RunSelect({'S', 'C', 'c', TAB, 'C', TAB, TAB, 'C', ESC});
    EXPECT_EQ(Titles30(Frames()[7], 3).size(), 3u);
    EXPECT_EQ(selectCnt, 0);
    EXPECT_EQ(selectList, nullptr);
    EXPECT_TRUE(Rows(Frames().back(), 3).empty());
    EXPECT_EQ(lineState[0][0], LINE_EMPTY);
    EXPECT_STREQ(lineText[0][0], "");
    // The list is made again by the next S.
    RunSelect({DOWN, 'S', ESC});
    EXPECT_EQ(selectCnt, 4);
}

// A database reset empties the selection and the tape before the records go.
TEST_F(SelectTest, ResetDatabaseEmptiesTheSelectionAndTheTape)
{
    Collection();
    RunSelect({'S', ESC});
    ASSERT_EQ(selectCnt, 3); // the first album's songs
    lineState[0][0] = LINE_TEXT;
    strcpy(lineText[0][0], "a comment");
    dbChanged = 0;
    ResetDatabase();
    EXPECT_EQ(songCnt, 0);
    EXPECT_EQ(selectCnt, 0);
    EXPECT_EQ(selectList, nullptr);
    EXPECT_EQ(lineState[0][0], LINE_EMPTY);
    EXPECT_STREQ(lineText[0][0], "");
}

TEST_F(SelectTest, ListOperationsKeepOrderAndTheLastSlot)
{
    Collection();
    BigArray *ba = BaLongNew(songCnt);
    int n = FillSongList(ba);
    std::vector<HSong> s;
    for (int i = 0; i < n; i++) s.push_back(HSong{BaLongGet(ba, i)});
    BaLongFree(ba);

    EXPECT_EQ(SelectFindSong(s[0]), -1);
    EXPECT_EQ(SelectInsertAt(0, s[1]), 1); // creates the list
    EXPECT_EQ(SelectInsertAt(0, s[0]), 1);
    EXPECT_EQ(SelectInsertAt(2, s[2]), 1);
    EXPECT_EQ(SelectInsertAt(5, s[3]), 0); // past the end
    EXPECT_EQ(SelectFindSong(s[2]), 2);
    SelectRemoveAt(1);
    EXPECT_EQ(Titles({HSong{BaLongGet(selectList, 0)}, HSong{BaLongGet(selectList, 1)}}),
              Names_({"A Case Of You", "Because"}));
    SelectRemoveAt(7); // no such entry
    EXPECT_EQ(selectCnt, 2);

    // The Arrange screen's paste may fill the 64th slot; nothing goes past it.
    SelectClear();
    for (int i = 0; i < SELECT_SLOTS; i++) ASSERT_EQ(SelectInsertAt((int16_t)i, s[i % 10]), 1);
    EXPECT_EQ(selectCnt, SELECT_SLOTS);
    EXPECT_EQ(SelectInsertAt(0, s[0]), 0);
    SelectAddSong(s[5]); // already there: no message, no change
    EXPECT_EQ(selectCnt, SELECT_SLOTS);
    SelectComputeTotal();
    EXPECT_FALSE(selectTotalUnknown);
    // Every copy of Blue's four songs (s0, s1, s6, s8) goes; the rest keep their order.
    EXPECT_EQ(SelectRemoveAlbumSongs(blue), 7 + 7 + 6 + 6);
    EXPECT_EQ(selectCnt, SELECT_SLOTS - 26);
    std::vector<HSong> rest;
    for (int i = 0; i < 6; i++) rest.push_back(HSong{BaLongGet(selectList, i)});
    EXPECT_EQ(Titles(rest), Names_({"Because", "Big Yellow Taxi", "Come Together", "Crazy Love", "Love Me Do",
                                    "Something"}));
}

} // namespace
} // namespace seltest
