// The Select Songs screen on the virtual screen: views, panels, focus,
// the time sort, and deleting or editing an album from the browser.
#include "select/selecttest.h"

#include "platform/farheap.h"

#include <cstdio>

namespace seltest {
namespace {

// First 30 columns of every row: album titles, artist names, song titles.
std::vector<std::string> Names(const Frame &f, int p)
{
    std::vector<std::string> v;
    for (const std::string &r : Rows(f, p)) v.push_back(Trim(r.substr(0, 30)));
    return v;
}

using Names_ = std::vector<std::string>;

TEST_F(SelectTest, EveryViewWithItsPanelsHintsAndStatusLine)
{
    Collection();
    struct View {
        const char *titles[3];
        Names_ panel[3];
        const char *hint0;
        const char *status;
    };
    const View views[] = {
        {{" Albums ", " Artists ", " Songs "},
         {{"Abbey Road", "Blue", "Compilation"}, {"Beatles"}, {"Come Together", "Something", "Because"}},
         " S - Select album  E - Edit album ",
         " F1 - Help  F2 - Artist screen  F3 - Find  TAB - Next window  Esc - Exit        "},
        {{" Artists ", " Albums ", " Songs "},
         {{"Beatles", "Joni Mitchell", "Van Morrison"}, {"Abbey Road", "Compilation"},
          {"Because", "Come Together", "Love Me Do", "Something"}},
         " S - Select artist ",
         " F1 - Help  F2 - Song screen  F3 - Find    TAB - Next window  Esc - Exit        "},
        {{" Songs ", " Artists ", " Albums "},
         {{"A Case Of You", "All I Want", "Because", "Big Yellow Taxi", "Come Together", "Crazy Love",
           "Little Green", "Love Me Do", "My Old Man", "Something"},
          {"Joni Mitchell"},
          {"Blue"}},
         " S - Select song  T - Time sort ",
         " F1 - Help  F2 - Album screen  F3 - Find   TAB - Next window  Esc - Exit        "},
    };
    RunSelect({F2, F2, F2, ESC});
    ASSERT_EQ(Frames().size(), 4u);
    for (int v = 0; v < 4; v++) {
        SCOPED_TRACE(v);
        const Frame &f = Frames()[v];
        const View &w = views[v % 3];
        for (int p = 0; p < 3; p++) {
            EXPECT_TRUE(Has(TopBorder(f, p), w.titles[p])) << TopBorder(f, p);
            EXPECT_EQ(Names(f, p), w.panel[p]) << p;
        }
        EXPECT_TRUE(Has(TopBorder(f, 3), " Selections "));
        EXPECT_TRUE(Has(BottomBorder(f, 0), w.hint0));
        for (int p = 1; p < 4; p++) EXPECT_FALSE(Has(BottomBorder(f, p), " S - ")) << p;
        EXPECT_EQ(Text(f, 25, 1, 80), w.status);
        EXPECT_TRUE(Has(BottomBorder(f, 3), "   0:00 "));
        EXPECT_EQ(Bar(f, 0), Rows(f, 0)[0]);
        for (int p = 1; p < 4; p++) EXPECT_EQ(Bar(f, p), "");
    }
    // A shorter title leaves no part of the longer one in the border.
    int letters = 0;
    for (char c : TopBorder(Frames()[2], 0)) letters += isalpha((unsigned char)c) ? 1 : 0;
    EXPECT_EQ(letters, 5);
    // The display line: title in 30 columns, then the time.
    EXPECT_EQ(Rows(Frames()[0], 2)[0], "Come Together                   4:20");
}

TEST_F(SelectTest, TabAndShiftTabMoveTheFocusAndItsHint)
{
    Collection();
    RunSelect({TAB, TAB, TAB, TAB, SHIFT_TAB, SHIFT_TAB, ESC});
    const char *hints[] = {" S - Select album  E - Edit album ", " S - Select artist ",
                           " S - Select song  E - Edit album ", " U - Unselect  C - Clear "};
    const int focus[] = {0, 1, 2, 3, 0, 3, 2};
    ASSERT_EQ(Frames().size(), 7u);
    for (size_t i = 0; i < 7; i++) {
        SCOPED_TRACE(i);
        for (int p = 0; p < 4; p++) {
            EXPECT_EQ(Has(BottomBorder(Frames()[i], p), hints[p]), p == focus[i]) << p;
            // The focus may rest on the empty selection: no bar there.
            if (p == focus[i] && p != 3) {
                EXPECT_NE(Bar(Frames()[i], p), "");
            }
            if (p != focus[i]) {
                EXPECT_EQ(Bar(Frames()[i], p), "");
            }
        }
    }
}

TEST_F(SelectTest, BarInPanelZeroRefillsTheDetailsOthersChangeNothing)
{
    Collection();
    // Down to Blue; Tab to its songs, move there; Shift-Tab back; Down again.
    RunSelect({DOWN, TAB, TAB, DOWN, DOWN, SHIFT_TAB, SHIFT_TAB, DOWN, ESC});
    const auto &fr = Frames();
    EXPECT_EQ(Names(fr[1], 1), Names_({"Joni Mitchell"}));
    EXPECT_EQ(Names(fr[1], 2), Names_({"All I Want", "My Old Man", "Little Green", "A Case Of You"}));
    // Moving in panel 2 leaves panels 0 and 1 as they were.
    EXPECT_EQ(Bar(fr[5], 2).substr(0, 12), "Little Green");
    EXPECT_EQ(Names(fr[5], 0), Names(fr[1], 0));
    EXPECT_TRUE(Has(Text(fr[5], 2, 41, 80), "Joni Mitchell"));
    // Back in panel 0: the bar kept its place; the details follow its moves.
    EXPECT_EQ(Bar(fr[7], 0), "Blue");
    EXPECT_EQ(Bar(fr[8], 0), "Compilation");
    EXPECT_EQ(Names(fr[8], 1), Names_({"Beatles", "Joni Mitchell", "Van Morrison"}));
    EXPECT_EQ(Names(fr[8], 2), Names_({"Love Me Do", "Big Yellow Taxi", "Crazy Love"}));
}

TEST_F(SelectTest, TimeSortOnlyInTheSongList)
{
    Collection();
    // T in the album view is no exit key; the song view sorts, bar to top.
    RunSelect({'T', F2, F2, DOWN, DOWN, 't', 'T', TAB, 'T', ESC});
    const auto &fr = Frames();
    EXPECT_EQ(Names(fr[1], 0), Names(fr[0], 0));
    EXPECT_EQ(Names(fr[6], 0), Names_({"Big Yellow Taxi", "Love Me Do", "Crazy Love", "Because", "Something", "Little Green",
                                        "All I Want", "My Old Man", "Come Together", "A Case Of You"}));
    EXPECT_EQ(Bar(fr[6], 0).substr(0, 15), "Big Yellow Taxi");
    EXPECT_EQ(Names(fr[7], 0)[0], "A Case Of You");
    // T in the artist panel of the song view does nothing.
    EXPECT_TRUE(Has(BottomBorder(fr[9], 1), " S - Select artist "));
    // F2 turns the time sort off.
    timeSort = 1;
    RunSelect({F2, F2, ESC});
    EXPECT_EQ(timeSort, 0);
    EXPECT_EQ(Names(Frames()[2], 0)[0], "A Case Of You");
}

TEST_F(SelectTest, EmptyDatabase)
{
    RunSelect({'S', 'D', 'E', TAB, TAB, TAB, 'U', 'C', F2, 'S', F2, 'S', 'T', ESC});
    EXPECT_EQ(FramesShowing("WARNING"), 0);
    EXPECT_EQ(selectCnt, 0);
    for (const Frame &f : Frames()) {
        for (int p = 0; p < 4; p++) EXPECT_TRUE(Rows(f, p).empty());
        EXPECT_TRUE(Has(BottomBorder(f, 3), "   0:00 "));
    }
}

TEST_F(SelectTest, LeavingFreesThePanelsAndClearsTheArea)
{
    Collection();
    uint32_t before = FarBlocksInUse();
    RunSelect({DOWN, TAB, F2, ESC});
    EXPECT_EQ(FarBlocksInUse(), before);
    // Row 25 keeps the last status line; the panels' area is cleared.
    EXPECT_TRUE(Has(ConSnapshotRow(25), "F2 - Song screen"));
    for (int y = 1; y <= 24; y++)
        for (int x = 1; x <= 80; x++) ASSERT_EQ(ConCellChar(x, y), ' ') << x << "," << y;
    EXPECT_EQ(keyTable['S'], nullptr);
    EXPECT_EQ(keyTable[F3], nullptr);
}

// --- delete -------------------------------------------------------------------

TEST_F(SelectTest, DeleteKeepsTheBarInRange)
{
    struct Case {
        std::vector<int> keys;
        Names_ albums;
        const char *bar;
    };
    const Case cases[] = {
        {{END, 'D', 'Y', ESC}, {"Abbey Road", "Blue"}, "Blue"},           // last: bar to the new last
        {{DOWN, 'd', 'y', ESC}, {"Abbey Road", "Compilation"}, "Compilation"}, // middle: the next one
        {{'D', 'N', ESC}, {"Abbey Road", "Blue", "Compilation"}, "Abbey Road"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bar);
        SelectClear();
        FreshDb();
        int16_t mono = 0;
        ScreenInit(&mono);
        Collection();
        RunSelect(c.keys);
        EXPECT_TRUE(Has(Screen(Frames()[c.keys.size() - 2]), "Are you sure you want to delete this album?"));
        EXPECT_EQ(Names(Frames().back(), 0), c.albums);
        EXPECT_EQ(Bar(Frames().back(), 0), c.bar);
        EXPECT_EQ(Albums(), [&] {
            std::string s;
            for (auto &a : c.albums) s += (s.empty() ? "" : ",") + a;
            return s;
        }());
    }
}

TEST_F(SelectTest, DeletingTheOnlyAlbumEmptiesTheBrowser)
{
    StoreAlbum("Solo", MEDIA_CD, {{"One", 100, "Someone", 1}});
    RunSelect({'D', 'Y', 'D', ESC});
    for (int p = 0; p < 3; p++) EXPECT_TRUE(Rows(Frames().back(), p).empty());
    EXPECT_EQ(FramesShowing("Are you sure"), 1); // D on the empty list asks nothing
    EXPECT_EQ(albumCnt + artistCnt + songCnt, 0);
}

TEST_F(SelectTest, DeleteAsksNothingWhereNoAlbumIsListed)
{
    Collection();
    // Artist panel, song panel, the selection, the song list, its artist.
    RunSelect({TAB, 'D', TAB, 'D', TAB, 'D', TAB, F2, F2, 'D', TAB, 'd', ESC});
    EXPECT_EQ(FramesShowing("WARNING"), 0);
    EXPECT_EQ(albumCnt, 3);
}

TEST_F(SelectTest, DeleteUnselectsTheAlbumsSongsFirst)
{
    Collection();
    SelectAddAlbum(blue);
    SelectAddAlbum(abbey);
    const char *q1 = "Some songs from this album are on the selection list.  To delete the";
    const char *q2 = "album, they'll be unselected.  Do you want to continue?";

    // Declined: album and selection stay.
    RunSelect({DOWN, 'D', 'Y', 'N', ESC});
    EXPECT_TRUE(Has(Screen(Frames()[3]), q1));
    EXPECT_TRUE(Has(Screen(Frames()[3]), q2));
    EXPECT_EQ(selectCnt, 7);
    EXPECT_EQ(albumCnt, 3);

    // Accepted: only Blue's songs leave, the others keep their order, and
    // nothing on the screen or in the list names a deleted song.
    RunSelect({DOWN, 'D', 'Y', 'Y', TAB, TAB, TAB, ESC});
    EXPECT_EQ(SelectedTitles(), Names_({"Come Together", "Something", "Because"}));
    EXPECT_EQ(Albums(), "Abbey Road,Compilation");
    EXPECT_EQ(Names(Frames().back(), 3), Names_({"Come Together", "Something", "Because"}));
    EXPECT_TRUE(Has(BottomBorder(Frames().back(), 3), "  10:08 "));
    for (int i = 0; i < selectCnt; i++) EXPECT_TRUE(XVerify(HSong{BaLongGet(selectList, i)}));
    for (int p = 0; p < 3; p++)
        for (int i = 0; i < selectPanel[p].count; i++) EXPECT_TRUE(XVerify(XHandle{BaLongGet(selectPanel[p].items, i)}));
}

TEST_F(SelectTest, DeleteRemovesEverySongOfABigAlbumFromTheSelection)
{
    // An album with more songs than the album form makes: the selected
    // songs at its end leave the list as well.
    std::vector<SongSpec> songs;
    static char titles[120][8];
    for (int i = 0; i < 120; i++) {
        snprintf(titles[i], sizeof titles[i], "S%03d", i);
        songs.push_back({titles[i], 60, "Many", (int16_t)(i + 1)});
    }
    HAlbum big = StoreAlbum("Big", MEDIA_CD, songs);
    StoreAlbum("Other", MEDIA_CD, {{"Keep", 60, "Else", 1}});
    BigArray *ba = BaLongNew(songCnt);
    int n = FillAlbumSongs(ba, big);
    ASSERT_EQ(n, 120);
    SelectAddSong(HSong{BaLongGet(ba, 110)});
    SelectAddSong(HSong{BaLongGet(ba, 119)});
    BaLongFree(ba);
    SelectAddSong(HSong{songList.h}); // "Keep", first by title
    RunSelect({'D', 'Y', 'Y', ESC});
    EXPECT_EQ(Albums(), "Other");
    EXPECT_EQ(SelectedTitles(), Names_({"Keep"}));
}

// --- edit ---------------------------------------------------------------------

TEST_F(SelectTest, EditAsksBeforeUnselectingAndOnlyOnAlbumsOrSongs)
{
    Collection();
    SelectAddAlbum(compilation);
    SelectAddAlbum(abbey);
    const char *q = "Some songs from this album are on the selection list.  To edit the";
    // Artist panel and the selection: nothing. The album view's song panel:
    // the album of the song, declined.
    RunSelect({TAB, 'E', TAB, TAB, 'e', SHIFT_TAB, 'E', 'N', ESC});
    EXPECT_EQ(FramesShowing(q), 1);
    EXPECT_TRUE(Has(Screen(Frames()[7]), q));
    EXPECT_EQ(selectCnt, 6);
    // In the song view, E on "Crazy Love" names Compilation: its songs go.
    // In the album form Esc asks to save; N leaves it, the last Esc the screen.
    RunSelect({F2, F2, DOWN, DOWN, DOWN, DOWN, DOWN, 'E', 'Y', ESC, 'N', ESC});
    EXPECT_EQ(SelectedTitles(), Names_({"Come Together", "Something", "Because"}));
    // E on an album with nothing selected asks nothing.
    RunSelect({DOWN, 'E', ESC, 'N', ESC});
    EXPECT_EQ(FramesShowing(q), 0);
    EXPECT_EQ(albumCnt, 3);
}

uint16_t bigCount = 40000;
uint32_t detailOf = 0;
int16_t FillBig(BigArray *ba, XHandle)
{
    for (int32_t i = 0; i < bigCount; i++) BaLongSet(ba, i, (uint32_t)i + 1);
    return (int16_t)bigCount;
}
void BigRow(int32_t item, char *buf, int16_t len) { snprintf(buf, (size_t)len, "item %d", (int)item); }
int16_t FillDetail(BigArray *, XHandle h)
{
    detailOf = h.h;
    return 0;
}

TEST_F(SelectTest, RefreshClampsTheBarOfAPanelPastTheSixteenBitRange)
{
    // More items than an int16 counts (the song view lists up to 65535).
    SelectOpenWindows();
    selectMode = SELECT_ALBUMS;
    SelectSetUpView();
    selectPanel[0].fill = FillBig;
    selectPanel[0].capacity = &bigCount;
    selectPanel[0].format = BigRow;
    for (int i = 1; i <= 2; i++) selectPanel[i].fill = FillDetail;
    selectPanel[0].current = 45000; // beyond the new count, as after a deletion
    prevPanel = -1;
    detailOf = 0;
    ConScriptKeys({ESC});
    SelectRefresh(0);
    EXPECT_EQ(selectPanel[0].current, 39999);
    EXPECT_EQ(detailOf, 40000u); // the details are those of the last item
    SelectCloseWindows();
}

int detailFills = 0;
int16_t CountedAlbumArtists(BigArray *ba, XHandle h)
{
    detailFills++;
    return FillAlbumArtists(ba, h);
}
int16_t CountedAlbumSongs(BigArray *ba, XHandle h)
{
    detailFills++;
    return FillAlbumSongs(ba, h);
}

TEST_F(SelectTest, FocusBackOnTheSameItemRefillsNoDetails)
{
    Collection();
    SelectOpenWindows();
    selectMode = SELECT_ALBUMS;
    SelectSetUpView();
    selectPanel[1].fill = CountedAlbumArtists;
    selectPanel[2].fill = CountedAlbumSongs;
    detailFills = 0;
    prevPanel = -1;
    SelectRefresh(1);
    SelectMoved(1); // Blue
    EXPECT_EQ(detailFills, 4);
    // Round the panels with the bar of panel 2 moved on the way.
    for (int16_t p : {1, 2, 3}) {
        activePanel = p;
        SelectRefresh(1);
    }
    selectPanel[2].top = 1;
    selectPanel[2].current = 3;
    activePanel = 0;
    SelectRefresh(1);
    EXPECT_EQ(detailFills, 4);
    // The details still show Blue, their bars back on the first item.
    EXPECT_EQ(selectPanel[2].count, 4);
    EXPECT_EQ(selectPanel[2].top, 0);
    EXPECT_EQ(selectPanel[2].current, 0);
    EXPECT_EQ(SongTitle(HSong{BaLongGet(selectPanel[2].items, 0)}), "All I Want");
    Frames().clear();
    Observe(0);
    EXPECT_EQ(Bar(Frames().back(), 0), "Blue");
    EXPECT_EQ(Rows(Frames().back(), 2)[0].substr(0, 10), "All I Want");
    // Another item, or a full refresh, fills them again.
    SelectMoved(2);
    EXPECT_EQ(detailFills, 6);
    EXPECT_EQ(selectPanel[1].count, 3);
    prevPanel = -1;
    SelectRefresh(1);
    EXPECT_EQ(detailFills, 8);
    SelectCloseWindows();
}

} // namespace
} // namespace seltest
