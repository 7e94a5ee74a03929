// Cut, paste and insert of tape lines (F5, F6, F7) and the tape saved as an
// album (F8), run on the virtual screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arrange/arrange.h"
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

// Stores one album "Album" (artist "Artist") with songs S<first>, S<first+1>,
// ... of the given times; appends them to songs.
HAlbum StoreSongs(const std::vector<int16_t> &times, const char *title = "Album",
                  const char *artist = "Artist")
{
    std::vector<std::string> names;
    size_t first = songs.size();
    for (size_t i = 0; i < times.size(); i++)
        names.push_back("S" + std::to_string(first + i));
    std::vector<SongSpec> specs;
    for (size_t i = 0; i < times.size(); i++)
        specs.push_back({names[i].c_str(), times[i], artist, (int16_t)(i + 1)});
    HAlbum album = StoreAlbum(title, MEDIA_CD, specs);
    BigArray *ba = BaLongNew(ALBUM_MAX_SONGS);
    int16_t n = FillAlbumSongs(ba, album);
    for (int16_t i = 0; i < n; i++)
        songs.push_back(HSong{BaLongGet(ba, i)});
    BaLongFree(ba);
    return album;
}

std::vector<int16_t> Minutes(std::initializer_list<int> m)
{
    std::vector<int16_t> out;
    for (int x : m)
        out.push_back((int16_t)(x * 60));
    return out;
}

// The clipboard from the top: a song line by its song's position, a text
// line as "'text'".
std::string Clip()
{
    std::string out;
    for (ClipNode *n = clipboard; n; n = n->next) {
        if (!out.empty())
            out += ",";
        if (n->state == LINE_SONG)
            out += "S" + std::to_string(SongPos(n->song.h));
        else
            out += "'" + std::string(n->text) + "'";
    }
    return out;
}

bool Shown(const std::vector<std::string> &screens, const char *text)
{
    for (const std::string &s : screens)
        if (s.find(text) != std::string::npos)
            return true;
    return false;
}

class TapeEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clipboard = nullptr; // its nodes went with the old heap
        FreshDb();
        screenAttrs = colourAttrs;
        formrig::ResetUi();
        winStateCnt = 0;
        activeForm = 0;
        songs.clear();
        selectList = nullptr;
        selectCnt = 0;
        sideStart[0] = sideStart[1] = sideStart[2] = 0;
        titleLine1[0] = titleLine2[0] = '\0';
        config.tapeLen = 5400; // 45 minutes a side
        config.songGap = 0;
        ClockSetTime(86400);
        snapshots.clear();
        ConSetKeyObserver(Observe);
        // One visit with nothing selected types every line as the program
        // does after its first layout.
        ArrangeClearTape();
        Run({KEY_ESC});
        snapshots.clear();
    }
    void TearDown() override
    {
        ArrangeClearTape(); // free the nodes while their heap stands
        ConSetKeyObserver(nullptr);
        ClockSetTime(-1);
    }

    void Run(std::vector<int> keys)
    {
        ConScriptKeys(keys);
        ArrangeSongs();
        EXPECT_EQ(ConScriptLeft(), 0u);
    }

    static void Observe(int) { snapshots.push_back(ConSnapshotText()); }
    static inline std::vector<std::string> snapshots;
};

// From title line 1 to row n of side A.
std::vector<int> ToRowA(int n, std::vector<int> then)
{
    std::vector<int> k(1 + n, KEY_DOWN);
    k.insert(k.end(), then.begin(), then.end());
    return k;
}

TEST_F(TapeEditTest, CutSongPullsLinesUpFromSideB)
{
    StoreSongs(Minutes({30, 10, 8, 20}));
    Select({0, 1, 2, 3});
    // Side A: 30, 10; side B: 8, 20. F7 on side B's row 2 opens a line for a
    // comment above the 8-minute song (nothing fits on side A yet), then
    // Shift-Tab to side A's row 2 and F5 on the 10-minute song.
    Run(ToRowA(1, {KEY_TAB, KEY_F7, 'n', 'o', 't', 'e', KEY_SHIFT_TAB, KEY_DOWN, KEY_F5, KEY_ESC}));
    // The comment and the 8-minute song move to the end of side A, in their
    // order; the 20-minute song would not fit and stays on side B.
    EXPECT_EQ(Side(A), "S0,'note',S2");
    EXPECT_EQ(Side(B), "S3");
    EXPECT_EQ(Selection(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(sideStart[1], 2);
    EXPECT_EQ(sideStart[2], 3);
    EXPECT_EQ(Clip(), "S1");
    EXPECT_EQ(tapeFields[1][A].type, FIELD_STRING);
    EXPECT_EQ(tapeFields[2][A].type, FIELD_DISPLAY);
}

TEST_F(TapeEditTest, PasteOverfillsSideAAndPushesLinesToSideB)
{
    StoreSongs(Minutes({30, 10, 20, 10}));
    Select({3, 0, 1, 2});
    // Side A: 10 (S3), 30; side B: 10, 20. F5 on S3 pulls S1 up to side A.
    Run(ToRowA(1, {KEY_F5, KEY_ESC}));
    ASSERT_EQ(Side(A), "S0,S1");
    ASSERT_EQ(Side(B), "S2");
    ASSERT_EQ(Clip(), "S3");

    // The clipboard lasts to the next visit. A comment under S1, then S3
    // pasted on row 1: the comment goes to the top of side B, S1 no longer
    // fits and the layout writes it after the comment.
    Run(ToRowA(3, {'c', KEY_UP, KEY_UP, KEY_F6, KEY_ESC}));
    EXPECT_EQ(Side(A), "S3,S0");
    EXPECT_EQ(Side(B), "'c',S1,S2");
    EXPECT_EQ(Selection(), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(Clip(), "");
    EXPECT_EQ(tapeFields[2][A].type, FIELD_STRING); // S1's old line is free
}

TEST_F(TapeEditTest, InsertOpensAnEditableLineBetweenSongs)
{
    StoreSongs(Minutes({1, 1, 1, 1, 1}));
    Select({0, 1, 2, 3, 4});
    Run(ToRowA(3, {KEY_F7, 'h', 'i', KEY_DOWN, KEY_ESC}));
    EXPECT_EQ(Side(A), "S0,S1,'hi',S2,S3,S4");
    EXPECT_EQ(tapeFields[2][A].type, FIELD_STRING);
    EXPECT_EQ(tapeFields[3][A].type, FIELD_DISPLAY);
    EXPECT_EQ(Selection(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Clip(), "");
}

TEST_F(TapeEditTest, CutAndPasteLastInFirstOut)
{
    StoreSongs(Minutes({1, 1, 1, 1}));
    Select({0, 1, 2, 3});
    // In the title form the three keys do nothing.
    Run({KEY_F5, KEY_F7, KEY_F6, KEY_ESC});
    EXPECT_EQ(Side(A), "S0,S1,S2,S3");
    EXPECT_EQ(Clip(), "");

    // Two cuts on row 1, then a paste on row 1 and one on row 2.
    Run(ToRowA(1, {KEY_F5, KEY_F5, KEY_ESC}));
    EXPECT_EQ(Side(A), "S2,S3");
    EXPECT_EQ(Clip(), "S1,S0");
    EXPECT_EQ(Selection(), (std::vector<int>{2, 3}));
    Run(ToRowA(1, {KEY_F6, KEY_DOWN, KEY_F6, KEY_ESC}));
    EXPECT_EQ(Side(A), "S1,S0,S2,S3");
    EXPECT_EQ(Selection(), (std::vector<int>{1, 0, 2, 3}));

    // Across the sides (3 minutes a side): side B's only song cut and pasted
    // on top of side A, whose last song the rebalance then pushes to side B.
    config.tapeLen = 360;
    Run(ToRowA(1, {KEY_TAB, KEY_F5, KEY_SHIFT_TAB, KEY_F6, KEY_ESC}));
    EXPECT_EQ(Selection(), (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(Side(A), "S3,S1,S0");
    EXPECT_EQ(Side(B), "S2");
}

TEST_F(TapeEditTest, CutEmptyLineComesBackAsAnEmptyTextLine)
{
    StoreSongs(Minutes({1, 1}));
    Select({0, 1});
    // A comment on row 4, then F5 on the empty row 3 above it.
    Run(ToRowA(4, {'c', KEY_UP, KEY_F5, KEY_ESC}));
    EXPECT_EQ(Side(A), "S0,S1,'c'");
    EXPECT_EQ(Clip(), "''");
    // F6 back on row 3: an empty text line above the comment.
    Run(ToRowA(3, {KEY_F6, KEY_ESC}));
    EXPECT_EQ(Side(A), "S0,S1,-,'c'");
    EXPECT_EQ(lineState[2][A], LINE_TEXT);
    EXPECT_EQ(tapeFields[2][A].type, FIELD_STRING);
    EXPECT_EQ(Clip(), "");
}

TEST_F(TapeEditTest, PasteFillsTheLastSlotAndNoMore)
{
    std::vector<int16_t> times(66, 30);
    StoreSongs(times);
    std::vector<int> first;
    for (int i = 0; i < SELECT_MAX; i++)
        first.push_back(i);
    Select(first);
    Run(ToRowA(1, {KEY_F5, KEY_F5, KEY_ESC}));
    ASSERT_EQ(selectCnt, SELECT_MAX - 2);
    // The Select Songs screen takes the list back up to its own limit.
    SelectAddSong(songs[63]);
    SelectAddSong(songs[64]);
    ASSERT_EQ(selectCnt, SELECT_MAX);

    // The first paste fills slot 64; the second is refused and S0 stays on
    // the clipboard.
    Run(ToRowA(1, {KEY_F6, KEY_F6, ' ', KEY_ESC}));
    EXPECT_EQ(selectCnt, SELECT_SLOTS);
    EXPECT_TRUE(Shown(snapshots, "You have selected too many songs"));
    EXPECT_EQ(Clip(), "S0");
    std::vector<int> sel = Selection();
    EXPECT_EQ(sel[0], 1);
    EXPECT_EQ(sel[1], 2);
    EXPECT_EQ(sel.back(), 64);
    // All 64 fit on side A, one a row.
    EXPECT_EQ(Side(A).substr(0, 6), "S1,S2,");
    EXPECT_EQ(Side(A).substr(Side(A).size() - 4), ",S64");
    EXPECT_EQ(sideStart[1], SELECT_SLOTS);
    EXPECT_EQ(sideStart[2], SELECT_SLOTS);
}

TEST_F(TapeEditTest, SongLineWhoseSongIsGoneOrSelectedPastesAsText)
{
    struct Case {
        const char *what;
        void (*meanwhile)(HAlbum album);
    } cases[] = {
        {"album deleted", [](HAlbum album) {
             SelectRemoveAlbumSongs(album);
             DeleteAlbum(album);
         }},
        {"album deleted, another stored", [](HAlbum album) {
             SelectRemoveAlbumSongs(album);
             DeleteAlbum(album);
             StoreAlbum("New", MEDIA_CD, {{"Other", 60, "Someone", 1}});
         }},
        {"selected again", [](HAlbum) { SelectAddSong(songs[1]); }},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        StoreSongs(Minutes({3}));
        HAlbum gone = StoreSongs(Minutes({4}), "Gone");
        Select({0, 1});
        Run(ToRowA(2, {KEY_F5, KEY_ESC}));
        ASSERT_EQ(Clip(), "S1") << c.what;
        std::string text = clipboard->text;
        c.meanwhile(gone);
        std::vector<int> before = Selection();

        Run(ToRowA(2, {KEY_F6, KEY_ESC}));
        EXPECT_EQ(Clip(), "") << c.what;
        EXPECT_EQ(Selection(), before) << c.what;
        EXPECT_EQ(lineState[1][A], LINE_TEXT) << c.what;
        EXPECT_EQ(std::string(lineText[1][A]), text.substr(0, TAPE_TEXT_LEN)) << c.what;
        EXPECT_EQ(tapeFields[1][A].type, FIELD_STRING) << c.what;
    }
}

TEST_F(TapeEditTest, LinesOfARefusedLayoutNeverReachPastTheSelection)
{
    StoreSongs(Minutes({1, 1, 1, 1, 0}));
    Select({0, 1, 2, 3});
    Run({KEY_ESC});
    ASSERT_EQ(Side(A), "S0,S1,S2,S3");

    // Now one song, without a time: every layout is refused and the old
    // lines stay. F5 on row 3 names no entry, so it cuts a text line.
    Select({4});
    Run({' ', KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_F5, ' ', KEY_F6, ' ', KEY_ESC});
    EXPECT_EQ(Selection(), (std::vector<int>{4}));
    EXPECT_EQ(Clip(), "");
    EXPECT_LE(sideStart[1], 1);
    EXPECT_LE(sideStart[2], 1);
    EXPECT_EQ(lineState[2][A], LINE_TEXT);
    EXPECT_TRUE(Shown(snapshots, "The length of one of the selected songs is unknown"));
}

TEST_F(TapeEditTest, AfterARefusedLayoutTheCardAndTheCutsTakeTheLinesAsShown)
{
    // a, b, c laid out; then a unselected and x (no time) selected: the
    // layout is refused and the lines still show a, b, c.
    StoreSongs({60, 61, 62, 0});
    Select({0, 1, 2});
    Run({KEY_ESC});
    ASSERT_EQ(Side(A), "S0,S1,S2");
    const std::string lineOfA = lineText[0][A];
    Select({1, 2, 3});

    config.printArtists = 1;
    TempDir dir;
    std::string path = dir.path() + "/card.prn";
    setenv("SPOOLWS_PRINTER", path.c_str(), 1);
    Run({' ', KEY_F4, KEY_ESC});
    unsetenv("SPOOLWS_PRINTER");
    std::vector<uint8_t> bytes = FileBytes(path);
    std::string card(bytes.begin(), bytes.end());
    // Each song line prints as the text it shows, nothing else.
    for (const char *shown : {"S0", "S1", "S2"})
        EXPECT_NE(card.find(shown), std::string::npos) << shown;
    EXPECT_EQ(card.find("S3"), std::string::npos);
    EXPECT_EQ(card.find("Artist"), std::string::npos);

    // F5 on the line of a takes no song out of the selection; the line is
    // cut as its text, and the other lines stay where they were.
    Run({' ', KEY_DOWN, KEY_DOWN, KEY_F5, ' ', KEY_ESC});
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Clip(), "'" + lineOfA + "'");
    EXPECT_EQ(Side(A), "S1,S2");

    // Once x is gone the layout succeeds and the lines are songs again.
    Select({1, 2});
    Run({KEY_DOWN, KEY_DOWN, KEY_F5, KEY_ESC});
    EXPECT_EQ(Selection(), (std::vector<int>{2}));
    EXPECT_EQ(Clip(), "S1,'" + lineOfA + "'");
}

// Comments "<prefix><row>" on rows first .. last (from 0) of side s.
void Comments(int s, int first, int last, const char *prefix)
{
    for (int r = first; r <= last; r++) {
        lineState[r][s] = LINE_TEXT;
        snprintf(lineText[r][s], sizeof lineText[r][s], "%s%d", prefix, r);
        tapeFields[r][s].type = FIELD_STRING;
    }
}

TEST_F(TapeEditTest, RebalanceMovesNoLineOntoAFullSide)
{
    // Side A: S0, then comments on its 63 other rows; side B: S1, S2.
    StoreSongs(Minutes({30, 10, 8}));
    Select({0, 1, 2});
    Comments(A, 1, 63, "a");
    // F5 on S2: side A has room for 5 more minutes but no row, so S1 stays
    // where it is and in the selection.
    Run(ToRowA(1, {KEY_TAB, KEY_DOWN, KEY_F5, KEY_ESC}));
    EXPECT_EQ(Selection(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Side(B), "S1");
    EXPECT_EQ(Clip(), "S2");
    EXPECT_STREQ(lineText[63][A], "a63");

    // F5 on S0 leaves side A one free row: only the comment on top of side
    // B moves up; the comment after S2 does not go with S2 off the end.
    TearDown();
    SetUp();
    StoreSongs(Minutes({30, 2, 3, 4}));
    Select({0, 1, 2, 3});
    Comments(A, 1, 62, "a"); // S0 on row 1, S1 on row 64
    Comments(B, 0, 0, "b");
    Comments(B, 2, 2, "c");  // side B: 'b0', S2, 'c2', S3
    Run(ToRowA(1, {KEY_F5, KEY_ESC}));
    EXPECT_EQ(Clip(), "S0");
    EXPECT_STREQ(lineText[63][A], "b0");
    EXPECT_EQ(Side(B), "S2,'c2',S3");
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2, 3}));

    // Side B all comments: a paste that overfills side A pushes nothing
    // there, and S1, which fits nowhere now, leaves the tape.
    TearDown();
    SetUp();
    StoreSongs(Minutes({10, 30, 10}));
    Select({0, 1, 2});
    Comments(B, 0, 63, "b");
    // S0 cut from row 1, a comment typed on row 3 under S1, S0 back on row 1.
    Run(ToRowA(1, {KEY_F5, KEY_DOWN, KEY_DOWN, 'x', KEY_UP, KEY_UP, KEY_F6, KEY_ESC}));
    EXPECT_EQ(Side(A), "S0,S1,-,'x'");
    EXPECT_EQ(sideStart[2], 2);
    EXPECT_STREQ(lineText[0][B], "b0");
    EXPECT_STREQ(lineText[63][B], "b63");
}

// --- F8 --------------------------------------------------------------------

// The albums of media Cassette, in list order.
std::vector<HAlbum> Tapes()
{
    std::vector<HAlbum> out;
    for (HAlbum a = albumList; XVerify(a); a = IGetAlbumNext(a))
        if (GetAlbumMedia(a) == MEDIA_CASSETTE)
            out.push_back(a);
    return out;
}

TEST_F(TapeEditTest, SavedAlbumTitleFromTheTwoTitleLines)
{
    const std::string l47(47, 'x'), l48(48, 'y'), l62 = std::string(49, 'z') + "0123456789abc";
    const char *noTitle = "You must enter a title.";
    const char *noSongs = "There must be songs on the tape to save it as an album.";
    struct Case {
        std::string line1, line2;
        std::string title;   // when stored
        const char *message; // when refused
        bool songs = true;
    } cases[] = {
        {"  Summer Mix  ", " 1994", "Summer Mix/1994", nullptr},
        {"", "Road Trip", "/Road Trip", nullptr},
        {" \t ", "\tRoad Trip  ", "/Road Trip", nullptr},
        {"Solo\t", " \t", "Solo", nullptr},
        {l47, "Two", l47 + "/T", nullptr},
        {l48, "Two", l48, nullptr},
        {l62, "", std::string(49, 'z'), nullptr},
        {"Mix   ", "x    ", "Mix/x", nullptr},
        {"   ", " ", "", noTitle},
        {"   ", "", "", noSongs, false},
        {"Named", "", "", noSongs, false},
    };
    for (const Case &c : cases) {
        const std::string &expect = c.title;
        TearDown();
        SetUp();
        StoreSongs(Minutes({3}));
        Select(c.songs ? std::vector<int>{0} : std::vector<int>{});
        snprintf(titleLine1, sizeof titleLine1, "%s", c.line1.c_str());
        snprintf(titleLine2, sizeof titleLine2, "%s", c.line2.c_str());
        uint16_t albums = albumCnt;
        if (c.message)
            Run({KEY_F8, ' ', KEY_ESC});
        else
            Run({KEY_F8, KEY_ESC});
        std::vector<HAlbum> tapes = Tapes();
        if (c.message) {
            EXPECT_TRUE(Shown(snapshots, c.message)) << c.line1 << "|" << c.line2;
            EXPECT_EQ(albumCnt, albums) << c.line1 << "|" << c.line2;
            EXPECT_TRUE(tapes.empty());
        } else {
            ASSERT_EQ(tapes.size(), 1u) << c.line1 << "|" << c.line2;
            EXPECT_EQ(AlbumTitle(tapes[0]), expect) << c.line1 << "|" << c.line2;
            EXPECT_EQ(albumCnt, albums + 1);
        }
    }
}

TEST_F(TapeEditTest, SavedAlbumHoldsTheSongsThatFitSideAThenSideB)
{
    // 40 and 3:20 on side A, 10 on side B; 50 fits nowhere and ends side B,
    // so the 5 after it is left out, as the layout leaves it out.
    StoreSongs(Minutes({40, 10, 50, 5}));
    HAlbum other = StoreAlbum("Other", MEDIA_LP, {{"Elsewhere", 200, "Second Artist", 1}});
    BigArray *ba = BaLongNew(ALBUM_MAX_SONGS);
    FillAlbumSongs(ba, other);
    songs.push_back(HSong{BaLongGet(ba, 0)});
    BaLongFree(ba);
    Select({0, 4, 1, 2, 3});
    strcpy(titleLine1, "Tape");
    uint16_t artists = artistCnt, songsBefore = songCnt;
    dbChanged = 0;
    // F8 from title line 2 after typing there; typing goes on in that field.
    Run({KEY_DOWN, 'a', KEY_F8, 'b', KEY_ESC});
    EXPECT_STREQ(titleLine2, "b");

    std::vector<HAlbum> tapes = Tapes();
    ASSERT_EQ(tapes.size(), 1u);
    HAlbum tape = tapes[0];
    EXPECT_EQ(AlbumTitle(tape), "Tape/a");
    char buf[CHAR_FIELD_SIZE];
    EXPECT_STREQ(GetAlbumCharField1(tape, buf, sizeof buf), "");
    EXPECT_STREQ(GetAlbumCharField2(tape, buf, sizeof buf), "");
    EXPECT_EQ(GetAlbumMenuField(tape, 1), 1);
    EXPECT_EQ(GetAlbumMenuField(tape, 2), 1);

    struct Track {
        std::string title, artist;
        int16_t time, track;
    };
    std::vector<Track> got;
    for (HSong s = IGetAlbumFirstSong(tape); XVerify(s); s = IGetSongNextSongOnAlbum(s)) {
        char name[100];
        got.push_back({SongTitle(s), GetArtistName(GetSongArtist(s), name, sizeof name), GetSongTime(s),
                       IGetSongTrack(s)});
    }
    ASSERT_EQ(got.size(), 3u);
    const Track expect[] = {
        {"S0", "Artist", 2400, 1},
        {"Elsewhere", "Second Artist", 200, 2},
        {"S1", "Artist", 600, 3},
    };
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(got[i].title, expect[i].title);
        EXPECT_EQ(got[i].artist, expect[i].artist);
        EXPECT_EQ(got[i].time, expect[i].time);
        EXPECT_EQ(got[i].track, expect[i].track);
    }
    EXPECT_EQ(artistCnt, artists); // the songs' own artists, no new ones
    EXPECT_EQ(songCnt, songsBefore + 3);
    EXPECT_TRUE(dbChanged);
    Songs(); // links, indexes and counts hold
    Albums();
    // The selection is untouched; a second F8 stores the tape again.
    EXPECT_EQ(Selection(), (std::vector<int>{0, 4, 1, 2, 3}));
    Run({KEY_F8, KEY_ESC});
    EXPECT_EQ(Tapes().size(), 2u);
}

} // namespace

namespace {

// F8 with the record memory short: refused with the box and nothing stored
// a step below what the tape album and Quit's save take; stored, with the
// save still possible, at exactly that.
TEST_F(TapeEditTest, SavedAlbumThatDoesNotFitIsRefused)
{
    const char *noRoom = "There is not enough memory left to store this album";
    TempDir dir;
    auto setUp = [&] {
        TearDown();
        SetUp();
        StoreSongs(Minutes({3, 4, 5}));
        Select({0, 1, 2});
        strcpy(titleLine1, "Tape");
        dbChanged = 0;
    };
    auto tryWith = [&](uint32_t left) {
        setUp();
        TakeRecordMemoryDownTo(left);
        Run({KEY_F8, ' ', KEY_ESC}); // the blank clears the box, or is typed
        return !Tapes().empty();
    };
    setUp();
    uint32_t hi = LeastRecordMemory(XMemLeft(), tryWith), lo = hi - RECORD_STEP;
    ASSERT_GT(hi, 0u);
    snprintf(config.musicFile, sizeof config.musicFile, "%s/MY.MUS", dir.path().c_str());

    ASSERT_FALSE(tryWith(lo));
    EXPECT_TRUE(Shown(snapshots, noRoom));
    EXPECT_EQ(albumCnt, 1);
    EXPECT_EQ(songCnt, 3);
    EXPECT_FALSE(dbChanged);
    EXPECT_EQ(XMemLeft(), lo);

    snapshots.clear();
    ASSERT_TRUE(tryWith(hi));
    EXPECT_FALSE(Shown(snapshots, noRoom));
    EXPECT_EQ(songCnt, 6);
#ifndef SPW_CONVENTIONAL
    EXPECT_EQ(hi, 4u * RECORD_STEP) << "the album and its three songs, nothing kept back";
#endif
    EXPECT_EQ(WriteMusicFile(), 1);
}

} // namespace
