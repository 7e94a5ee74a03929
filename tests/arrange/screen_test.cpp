// The Arrange Songs screen on the virtual console: the layout of the
// selection on the two sides, the two forms and F2, F3 and F4.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arrange/arrange.h"
#include "arrange/bestfit.h"
#include "arrange/card.h"
#include "arrange/tapetest.h"
#include "db/dbtest.h"
#include "platform/clock.h"
#include "select/select.h"
#include "ui/screen.h"
#include "support/tempdir.h"
#include "ui/formrig.h"
#include "ui/msgbox.h"

namespace {

using namespace tapetest;

// Stores one album with songs "S0", "S1", ... of the given times (seconds).
void StoreSongs(const std::vector<int16_t> &times, const std::vector<std::string> &titles = {})
{
    static std::vector<std::string> names;
    names.clear();
    for (size_t i = 0; i < times.size(); i++)
        names.push_back(i < titles.size() ? titles[i] : "S" + std::to_string(i));
    std::vector<SongSpec> specs;
    for (size_t i = 0; i < times.size(); i++)
        specs.push_back({names[i].c_str(), times[i], "Artist", (int16_t)(i + 1)});
    HAlbum album = StoreAlbum("Album", MEDIA_CD, specs);
    BigArray *ba = BaLongNew(100);
    int16_t n = FillAlbumSongs(ba, album);
    songs.clear();
    for (int16_t i = 0; i < n; i++)
        songs.push_back(HSong{BaLongGet(ba, i)});
    BaLongFree(ba);
}

class ArrangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshDb();
        screenAttrs = colourAttrs;
        formrig::ResetUi();
        winStateCnt = 0;
        activeForm = 0;
        ArrangeClearTape();
        titleLine1[0] = titleLine2[0] = '\0';
        sideStart[0] = sideStart[1] = sideStart[2] = 0;
        selectList = nullptr; // its block went with the old heap
        selectCnt = 0;
        ClockSetTime(86400);
        snapshots.clear();
        ConSetKeyObserver(Observe);
    }
    void TearDown() override
    {
        ConSetKeyObserver(nullptr);
        ClockSetTime(-1);
    }

    // The layout alone, with the side-header windows it writes totals into.
    void Layout()
    {
        Window *h0 = WinOpen(1, 5, 40, 1, 0x1F, 0, BORDER_NONE, BORDER_NONE, 0x1F);
        Window *h1 = WinOpen(40, 5, 40, 1, 0x1F, 0, BORDER_NONE, BORDER_NONE, 0x1F);
        sideHeaderWin[0] = h0;
        sideHeaderWin[1] = h1;
        ArrangeLayout();
        totals = ConSnapshotRow(5);
        WinClose(h1, 0);
        WinClose(h0, 0);
    }

    // Runs the screen on a key script that must end it.
    void Run(std::vector<int> keys)
    {
        ConScriptKeys(keys);
        ArrangeSongs();
        EXPECT_EQ(ConScriptLeft(), 0u);
    }

    static void Observe(int) { snapshots.push_back(ConSnapshotText()); }

    static inline std::vector<std::string> snapshots; // screen as each key is read
    std::string totals;
};

TEST_F(ArrangeTest, LayoutCases)
{
    struct Case {
        const char *what;
        std::vector<int16_t> times;
        int16_t gap;
        std::vector<int> textRowsA; // rows of side A holding a comment
        std::string sideA, sideB;
        int16_t start1, start2;
        const char *totalA, *totalB;
    } cases[] = {
        {"two halves of a side", {1349, 1349}, 1, {}, "S0,S1", "", 2, 2, "  45:00 ", "   0:00 "},
        {"too long for a side", {2700, 60, 60}, 1, {}, "", "", 0, 0, "   0:00 ", "   0:00 "},
        {"strict list order", {2400, 600, 300}, 0, {}, "S0", "S1,S2", 1, 3, "  40:00 ", "  15:00 "},
        {"empty selection", {}, 1, {}, "", "", 0, 0, "   0:00 ", "   0:00 "},
        {"around a comment", {60, 60, 60}, 1, {1}, "S0,'note',S1,S2", "", 3, 3, "   3:03 ", "   0:00 "},
    };
    for (const Case &c : cases) {
        SetUp();
        StoreSongs(c.times);
        std::vector<int> all;
        for (size_t i = 0; i < c.times.size(); i++)
            all.push_back((int)i);
        Select(all);
        config.songGap = c.gap;
        for (int r : c.textRowsA) {
            lineState[r][A] = LINE_TEXT;
            strcpy(lineText[r][A], "note");
        }
        Layout();
        EXPECT_EQ(Side(A), c.sideA) << c.what;
        EXPECT_EQ(Side(B), c.sideB) << c.what;
        EXPECT_EQ(sideStart[1], c.start1) << c.what;
        EXPECT_EQ(sideStart[2], c.start2) << c.what;
        // Side A's total ends at column 39, side B's at column 78.
        EXPECT_EQ(totals.substr(39 - 8, 8), c.totalA) << c.what;
        EXPECT_EQ(totals.substr(78 - 8, 8), c.totalB) << c.what;
    }
}

TEST_F(ArrangeTest, LayoutLineTextAndFullSides)
{
    config.tapeLen = 9000;
    StoreSongs({3725, 60}, {"A title of more than twenty-nine characters", "B"});
    Select({0, 1});
    for (int r = 0; r < TAPE_ROWS; r++) {
        lineState[r][A] = LINE_TEXT;
        strcpy(lineText[r][A], "x");
    }
    Layout();
    // Side A is all comments: both songs go to side B.
    EXPECT_EQ(sideStart[1], 0);
    EXPECT_EQ(sideStart[2], 2);
    EXPECT_STREQ(lineText[0][B], "A title of more than twenty-n  62:05");
    EXPECT_EQ(strlen(lineText[0][B]), (size_t)TAPE_LINE_WIDTH);
    EXPECT_EQ(tapeFields[0][B].type, FIELD_DISPLAY);
    EXPECT_EQ(tapeFields[2][B].type, FIELD_STRING);

    // A new layout clears song lines left over below the new ones.
    for (int r = 0; r < TAPE_ROWS; r++)
        lineState[r][A] = LINE_EMPTY, lineText[r][A][0] = '\0';
    Select({1});
    Layout();
    EXPECT_EQ(Side(A), "B");
    EXPECT_EQ(Side(B), "");
}

TEST_F(ArrangeTest, SongWithoutATimeIsRefusedAndNothingChanges)
{
    StoreSongs({60, 0, 120, 180, 240});
    Select({0, 2, 3, 4});
    Layout();
    std::string a = Side(A);
    int16_t start[3] = {sideStart[0], sideStart[1], sideStart[2]};
    ASSERT_EQ(start[2], 4);

    Select({0, 1}); // a song without a time, and fewer songs than before
    ConScriptKeys({' '});
    Layout();
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_NE(snapshots[0].find("The length of one of the selected songs is unknown"), std::string::npos);
    EXPECT_EQ(Side(A), a);
    // The old boundaries are kept, but never past the selection.
    EXPECT_EQ(sideStart[1], std::min<int16_t>(start[1], 2));
    EXPECT_EQ(sideStart[2], 2);
}

TEST_F(ArrangeTest, ScreenShowsBothFormsAndTheirCaptions)
{
    StoreSongs({200, 185});
    Select({0, 1});
    strcpy(titleLine1, "My Tape");
    Run({'x', KEY_ESC});
    ASSERT_EQ(snapshots.size(), 2u);
    std::string row[26];
    std::istringstream in(snapshots[0]);
    for (int r = 1; r <= 25; r++)
        std::getline(in, row[r]);
    EXPECT_NE(row[2].find("Title Line 1: My Tape"), std::string::npos);
    EXPECT_NE(row[3].find("Title Line 2:"), std::string::npos);
    EXPECT_NE(row[5].find(" Side A "), std::string::npos);
    EXPECT_NE(row[5].find(" Side B "), std::string::npos);
    EXPECT_NE(row[5].find("  6:27 "), std::string::npos);
    auto cell = [&](int x, int y) { return (uint8_t)Utf8ToCp437(row[y])[x - 1]; };
    EXPECT_EQ(cell(40, 5), 0xC2);
    EXPECT_NE(row[6].find("S0"), std::string::npos);
    EXPECT_EQ(cell(40, 6), 0xB3);
    EXPECT_NE(row[25].find(" F2-Random F3-Optimize F4-Print F5-Cut F6-Paste F7-Ins F8-Save as Album "),
              std::string::npos);
    EXPECT_EQ(cell(40, 25), ' ');
    // The title form runs first, at title line 1 (overwrite mode).
    EXPECT_STREQ(titleLine1, "xy Tape");
}

TEST_F(ArrangeTest, MovingBetweenTheForms)
{
    StoreSongs({200, 185});
    Select({0, 1});
    // Up on line 1 stays there; Down twice enters the tape at row 1 of side
    // A (a song line); Down twice more reaches an empty line of side A.
    Run({KEY_UP, 'a', KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, 'n', 'o', 't', 'e',
         // Up to row 1, Up again to title line 2.
         KEY_UP, KEY_UP, KEY_UP, 'b',
         // Shift-Tab from row 1 of side A also goes to title line 2.
         KEY_DOWN, KEY_SHIFT_TAB, 'c', KEY_ESC});
    EXPECT_STREQ(titleLine1, "a");
    EXPECT_EQ(std::string(titleLine2), "c");
    EXPECT_STREQ(lineText[2][A], "note");

    // The comment stays a comment on the next visit, and F2 keeps it.
    snapshots.clear();
    Run({KEY_F2, KEY_ESC});
    EXPECT_STREQ(lineText[2][A], "note");
    EXPECT_EQ(lineState[2][A], LINE_TEXT);
    EXPECT_EQ(tapeFields[2][A].type, FIELD_STRING);
}

TEST_F(ArrangeTest, F2ShufflesWithTheClockSeed)
{
    // The clock at 65537 s: the seed is its low 16 bits, 1. The generator
    // (next = next * 1103515245 + 12345, value (next / 65536) mod 32768)
    // then gives 16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419; with
    // k = r * 8 / 32768 the swaps of entry i with entry k are
    // 0-4, 1-1, 2-2, 3-4, 4-7, 5-1, 6-5, 7-1, turning 0..7 into
    // 4 3 2 0 7 6 1 5.
    ClockSetTime(65537);
    StoreSongs(std::vector<int16_t>(8, 61));
    Select({0, 1, 2, 3, 4, 5, 6, 7});
    Run({KEY_F2, KEY_ESC});
    EXPECT_EQ(Selection(), (std::vector<int>{4, 3, 2, 0, 7, 6, 1, 5}));
    // The tape shows the new order.
    EXPECT_EQ(Side(A), "S4,S3,S2,S0,S7,S6,S1,S5");
    ClockSetTime(-1);
}

TEST_F(ArrangeTest, F3ArrangesForTheLeastBlankTape)
{
    // 50, 30 and 15 minutes on a 90-minute tape (gap included): side A gets
    // 30 and 15, the 50-minute song fits nowhere.
    StoreSongs({2999, 1799, 899});
    Select({0, 1, 2});
    // F3 from row 4 of side A, which stays an empty line to type into.
    Run({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_F3, 'z', KEY_ESC});
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(Side(A), "S1,S2,-,'z'");
    EXPECT_EQ(Side(B), "");
    EXPECT_EQ(sideStart[1], 2);
    EXPECT_EQ(sideStart[2], 2);
    EXPECT_EQ(winStateCnt, 0);
    // The busy box is gone and editing went on in the tape form.
    EXPECT_EQ(snapshots.back().find("Working"), std::string::npos);
}

TEST_F(ArrangeTest, F4PrintsTheCardAndResumesEditing)
{
    TempDir dir;
    std::string path = dir.path() + "/card.prn";
    setenv("SPOOLWS_PRINTER", path.c_str(), 1);
    StoreSongs({200, 185});
    Select({0, 1});
    // Type into title line 2, print, type on: editing goes on in that field.
    Run({KEY_DOWN, 'T', KEY_F4, 'U', KEY_ESC});
    unsetenv("SPOOLWS_PRINTER");
    EXPECT_STREQ(titleLine2, "U");

    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string card = ss.str();
    EXPECT_NE(card.find("S0"), std::string::npos);
    EXPECT_NE(card.find("S1"), std::string::npos);
    EXPECT_NE(card.find(std::string("T") + std::string(61, ' ')), std::string::npos);
    EXPECT_EQ(card.substr(card.size() - 1), "\f");
    bool printingShown = false;
    for (const std::string &s : snapshots)
        printingShown |= s.find("Printing") != std::string::npos;
    EXPECT_FALSE(printingShown); // closed before the next key is read
}

TEST_F(ArrangeTest, F4ShowsWhyTheCardCouldNotBePrinted)
{
    setenv("SPOOLWS_PRINTER", "|/nonexistent/cmd", 1);
    StoreSongs({200});
    Select({0});
    // F4, a key for the error box, then typing goes on in the title field.
    Run({KEY_F4, ' ', 'U', KEY_ESC});
    unsetenv("SPOOLWS_PRINTER");
    EXPECT_STREQ(titleLine1, "U");
    bool shown = false;
    for (const std::string &s : snapshots)
        shown |= s.find("Cannot print to |/nonexistent/cmd") != std::string::npos &&
                 s.find("Cannot run: No such file or directory") != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_EQ(snapshots.back().find("Cannot print"), std::string::npos);
    EXPECT_EQ(winStateCnt, 0);
}

} // namespace
