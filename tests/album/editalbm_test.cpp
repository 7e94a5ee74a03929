// The album form on the virtual screen: its layout and links, loading an
// album, validation, storing new and edited albums, and the clipboard.
#include "album/albumtest.h"

#include "db/db2.h"
#include "support/tempdir.h"
#include "ui/msgbox.h"

using namespace albumtest;

namespace {

class FormTest : public AlbumTest {};

void UseFields(int menus, int chars, const char *name = "Genre")
{
    for (int k = 0; k < 2; k++) {
        snprintf(userFields.fieldName[k], USER_FIELD_NAME_SIZE, "%s", name);
        snprintf(userFields.fieldName[2 + k], USER_FIELD_NAME_SIZE, "%s", name);
        userFields.menuChoiceCnt[k] = k < menus ? 2 : 0;
        userFields.charFieldUsed[k] = k < chars ? 1 : 0;
        snprintf(userFields.menuChoice[k][0], USER_CHOICE_SIZE, "Rock");
        snprintf(userFields.menuChoice[k][1], USER_CHOICE_SIZE, "Jazz");
    }
}

TEST_F(FormTest, LayoutFollowsTheUserFieldsInUse)
{
    struct Case {
        int menus, chars;
        int headingRow, firstLineRow, labelCnt;
        Field *beforeLines;
    } cases[] = {
        {0, 0, 4, 5, 206, &albumFields[2]},
        {1, 0, 5, 6, 207, &albumFields[3]},
        {2, 2, 6, 7, 210, &albumFields[6]},
        {0, 1, 5, 6, 207, &albumFields[5]},
    };
    for (const Case &c : cases) {
        UseFields(c.menus, c.chars);
        AlbumFormBuild();
        SCOPED_TRACE(std::to_string(c.menus) + " menus, " + std::to_string(c.chars) + " chars");
        EXPECT_EQ(albumForm.labelCnt, c.labelCnt);
        EXPECT_EQ(albumLabels[3].row, c.headingRow);
        EXPECT_EQ(albumFields[7].row, c.firstLineRow);
        EXPECT_EQ(albumFields[406].row, c.firstLineRow + 99);
        // Up and back from line 1 reach the last field before the lines,
        // and its forward links come back.
        for (int i = 7; i <= 10; i++) EXPECT_EQ(albumFields[i].up, c.beforeLines);
        EXPECT_EQ(albumFields[7].left, c.beforeLines);
        EXPECT_EQ(albumFields[7].backTab, c.beforeLines);
        EXPECT_EQ(c.beforeLines->tab, &albumFields[7]);
        for (int u = 3; u <= 6; u++) {
            bool used = u < 5 ? u - 3 < c.menus : u - 5 < c.chars;
            EXPECT_EQ(albumFields[u].width, used ? 15 : 0);
        }
    }
    // Down from line 100 and Tab from its seconds stay put; a field moves on
    // along its row and down its column.
    EXPECT_EQ(albumFields[403].down, &albumFields[403]);
    EXPECT_EQ(albumFields[406].tab, &albumFields[406]);
    EXPECT_EQ(albumFields[406].right, &albumFields[406]);
    EXPECT_EQ(albumFields[20].down, &albumFields[24]);
    EXPECT_EQ(albumFields[20].enter, &albumFields[21]);
    EXPECT_EQ(albumFields[20].backTab, &albumFields[19]);
    EXPECT_EQ(albumFields[0].up, &albumFields[0]);
}

TEST_F(FormTest, UserFieldPlaces)
{
    UseFields(2, 2);
    AlbumFormBuild();
    // Left places: label at 3, field after label and a blank; right places:
    // field at 59, label, colon and blank just before it.
    EXPECT_EQ(albumFields[3].col, 10);
    EXPECT_EQ(albumFields[4].col, 59);
    EXPECT_EQ(albumFields[5].col, 10);
    EXPECT_EQ(albumFields[6].col, 59);
    EXPECT_EQ(albumLabels[206].col, 3);
    EXPECT_EQ(albumLabels[207].col, 52);
    EXPECT_STREQ(albumLabels[207].text, "Genre:");
    EXPECT_EQ(albumFields[4].row, 3);
    EXPECT_EQ(albumFields[6].row, 4);
    // A chain in order between the media field and line 1.
    EXPECT_EQ(albumFields[2].tab, &albumFields[3]);
    EXPECT_EQ(albumFields[4].tab, &albumFields[5]);
    EXPECT_EQ(albumFields[5].backTab, &albumFields[4]);
    EXPECT_EQ(albumFields[6].tab, &albumFields[7]);
}

TEST_F(FormTest, ScreenShowsCaptionNumbersAndColons)
{
    Run(HAlbum{0}, {ESC});
    EXPECT_TRUE(SeenText(" Album Information "));
    // Form row r, column c is screen row r + 2, column c + 1.
    auto at = [](int col, int row, int n) { return Seen().front().substr((row + 1) * 81 + col, n); };
    EXPECT_EQ(at(3, 1, 6), "ALBUM:");
    EXPECT_EQ(at(31, 2, 6), "MEDIA:");
    EXPECT_EQ(at(38, 2, 8), "CD      ");
    EXPECT_EQ(at(21, 4, 5), "TITLE");
    EXPECT_EQ(at(5, 5, 3), " 1 ");
    EXPECT_EQ(at(67, 5, 1), ":");
    EXPECT_EQ(at(5, 13, 3), " 9 ");
    EXPECT_EQ(at(5, 14, 3), "10 ");
    EXPECT_EQ(at(5, 21, 3), "17 "); // the last row shown
}

TEST_F(FormTest, LoadingAnAlbum)
{
    HAlbum one = StoreAlbum("Blue", MEDIA_LP, {{"All I Want", 245, "Joni", 1}, {"Untimed", 0, "Joni", 2}},
                            "shelf 3", "", 2, 1);
    HAlbum mixed = StoreAlbum("Mix", MEDIA_CD, {{"A", 60, "Joni", 1}, {"B", 6000, "Van", 2}});
    HAlbum single = StoreAlbum("[45]", MEDIA_45, {{"Side", 100, "Van", 1}});
    Buffers();
    ASSERT_TRUE(AlbumFormLoad(one));
    EXPECT_STREQ(albumTitleText, "Blue");
    EXPECT_STREQ(albumArtistText, "Joni");
    EXPECT_STREQ(charField1Text, "shelf 3");
    EXPECT_EQ(mediaChoice.selected, MEDIA_LP);
    EXPECT_EQ(menuField1Choice.selected, 2);
    EXPECT_EQ(Line(0), "All I Want|| 4:05");
    EXPECT_EQ(Line(1), "Untimed||:");
    EXPECT_EQ(Line(2), "||:");
    // Two artists: every line has its own; 100 minutes do not fit.
    ASSERT_TRUE(AlbumFormLoad(mixed));
    EXPECT_STREQ(albumArtistText, "");
    EXPECT_EQ(Line(0), "A|Joni| 1:00");
    EXPECT_EQ(Line(1), "B|Van|**:00");
    EXPECT_EQ(Line(2), "||:"); // the earlier album's second line is gone
    ASSERT_TRUE(AlbumFormLoad(single));
    EXPECT_STREQ(albumTitleText, "");
    EXPECT_EQ(mediaChoice.selected, MEDIA_45);
}

TEST_F(FormTest, Validation)
{
    struct Case {
        const char *name;
        int media;
        const char *title, *artist;
        std::vector<std::vector<const char *>> lines;
        const char *msg; // null: accepted
        int field;
    } cases[] = {
        {"cd without title", MEDIA_CD, "", "A", {{"S", "", "", ""}}, "CDs, LPs and tapes need an album title", 0},
        {"nothing but times", MEDIA_CD, "", "", {{"", "", " 3", "10"}}, nullptr, -1},
        {"untitled single", MEDIA_45, "", "A", {{"S", "", "", ""}}, nullptr, -1},
        {"gap", MEDIA_CD, "T", "A", {{"S1", "", "", ""}, {"", "", "", ""}, {"S3", "", "", ""}},
         "There is a gap in the sequence of songs", 15},
        {"artist without title", MEDIA_CD, "T", "A", {{"S1", "", "", ""}, {"", "B", "", ""}},
         "One of the songs has no title", 11},
        {"no artist", MEDIA_CD, "T", "", {{"S1", "B", "", ""}, {"S2", "", "", ""}},
         "Either the song or the whole album needs an artist", 12},
        {"letter in minutes", MEDIA_CD, "T", "A", {{"S1", "", "4x", "00"}}, "Minutes must be a value between 0 and 99", 9},
        {"100 minutes", MEDIA_CD, "T", "A", {{"S1", "", "**", "00"}}, "Minutes must be a value between 0 and 99", 9},
        {"seconds 60", MEDIA_CD, "T", "A", {{"S1", "", "1", "60"}}, "Seconds must have a value between 0 and 59", 10},
        {"seconds letter", MEDIA_CD, "T", "A", {{"S1", "", "1", "a"}}, "Seconds must have a value between 0 and 59", 10},
        {"longest time", MEDIA_CD, "T", "A", {{"S1", "", "99", "59"}}, nullptr, -1},
        {"blank minutes", MEDIA_CD, "T", "A", {{"S1", "", " 5", " 9"}}, nullptr, -1},
    };
    Buffers();
    for (const Case &c : cases) {
        AlbumFormLoad(HAlbum{0});
        mediaChoice.selected = (uint8_t)c.media;
        snprintf(albumTitleText, TITLE_SIZE, "%s", c.title);
        snprintf(albumArtistText, TITLE_SIZE, "%s", c.artist);
        for (size_t k = 0; k < c.lines.size(); k++)
            SetLine((int)k, c.lines[k][0], c.lines[k][1], c.lines[k][2], c.lines[k][3]);
        AlbumFormTrim();
        const char *msg = nullptr;
        int field = AlbumFormCheck(&msg);
        EXPECT_EQ(field, c.field) << c.name;
        EXPECT_STREQ(msg, c.msg) << c.name;
    }
}

TEST_F(FormTest, StoringNewAndEditedAlbums)
{
    Buffers();
    // A new album: the album artist serves the lines without one; the
    // times are minutes and seconds; 0:00 is no time.
    snprintf(albumTitleText, TITLE_SIZE, "Road  ");
    snprintf(albumArtistText, TITLE_SIZE, "Beatles");
    SetLine(0, "Come Together", "", " 4", "20");
    SetLine(1, "Guest", "Billy", "99", "59");
    SetLine(2, "Quiet", "", "0", "0");
    AlbumFormTrim();
    AlbumFormStore(HAlbum{0});
    HAlbum road = FindAlbum("Road");
    ASSERT_TRUE(XVerify(road));
    EXPECT_EQ(AlbumSongs(road), "Come Together:1:260:Beatles,Guest:2:5999:Billy,Quiet:3:0:Beatles");
    EXPECT_EQ(Artists(), "Beatles,Billy");
    EXPECT_TRUE(dbChanged);

    // Edited: the old record goes, the songs come back numbered in line order.
    AlbumFormLoad(road);
    EXPECT_STREQ(albumArtistText, ""); // two artists
    snprintf(albumArtistText, TITLE_SIZE, "Beatles");
    SetLine(0, "Guest", "Billy", "1", "00");
    SetLine(1, "Quiet", "", "", "");
    SetLine(2, "", "", "", "");
    AlbumFormStore(road);
    HAlbum again = FindAlbum("Road");
    EXPECT_EQ(AlbumSongs(again), "Guest:1:60:Billy,Quiet:2:0:Beatles");
    EXPECT_EQ(albumCnt, 1);
    EXPECT_EQ(Songs(), "Guest,Quiet");

    // Every line with its own artist: the album artist is stored nowhere.
    AlbumFormLoad(HAlbum{0});
    snprintf(albumTitleText, TITLE_SIZE, "Duets");
    snprintf(albumArtistText, TITLE_SIZE, "Nobody");
    SetLine(0, "One", "Billy", "", "");
    AlbumFormStore(HAlbum{0});
    EXPECT_EQ(Artists(), "Beatles,Billy");

    // A single without a title; then an edited album emptied is deleted.
    AlbumFormLoad(HAlbum{0});
    mediaChoice.selected = MEDIA_3IN_CD;
    snprintf(albumArtistText, TITLE_SIZE, "Van");
    SetLine(0, "Side A", "", "", "");
    AlbumFormStore(HAlbum{0});
    EXPECT_TRUE(XVerify(FindAlbum("[3\" CD]")));
    AlbumFormLoad(again);
    for (int k = 0; k < ALBUM_LINES; k++) SetLine(k, "", "", "", "");
    AlbumFormStore(again);
    EXPECT_EQ(Albums(), "Duets,[3\" CD]");
    EXPECT_EQ(Artists(), "Billy,Van");
}

TEST_F(FormTest, ClipboardCutPasteInsert)
{
    std::vector<SongSpec> specs;
    static std::vector<std::string> names;
    names.clear();
    for (int i = 1; i <= 12; i++) names.push_back("S" + std::to_string(i));
    for (int i = 0; i < 12; i++) specs.push_back({names[i].c_str(), (int16_t)(60 + i), "A", (int16_t)(i + 1)});
    HAlbum album = StoreAlbum("Twelve", MEDIA_CD, specs);
    Buffers();
    AlbumFormLoad(album);
    auto line = [](int k) -> Field *  { return &albumFields[ALBUM_LINE_FIELD + 4 * k]; };
    SetLine(99, "Last", "", "", "");

    AlbumClipCut(line(4) + 2); // line 5, from its minutes field
    EXPECT_EQ(Line(4), "S6|| 1:05");
    EXPECT_EQ(Line(10), "S12|| 1:11");
    EXPECT_EQ(Line(11), "||:");
    EXPECT_EQ(Line(98), "Last||:");
    EXPECT_EQ(Line(99), "||:");
    AlbumClipPaste(line(0));
    EXPECT_EQ(Line(0), "S5|| 1:04");
    EXPECT_EQ(Line(1), "S1|| 1:00");
    EXPECT_EQ(Line(99), "Last||:");
    EXPECT_EQ(albumClip, nullptr);
    AlbumClipPaste(line(0)); // empty clipboard: nothing happens
    EXPECT_EQ(Line(0), "S5|| 1:04");

    // Cut line 3 twice, paste twice: the order comes back.
    AlbumClipCut(line(2));
    AlbumClipCut(line(2));
    EXPECT_EQ(ClipDepth(), 2);
    AlbumClipPaste(line(2));
    AlbumClipPaste(line(2));
    EXPECT_EQ(Line(2), "S2|| 1:01");
    EXPECT_EQ(Line(3), "S3|| 1:02");

    // Insert on line 100: the line is emptied, and the line below a cut
    // insert pushes the rest down, losing line 100.
    AlbumClipCut(nullptr);
    AlbumClipPaste(line(99));
    EXPECT_EQ(Line(99), "||:");
    SetLine(99, "Lost", "", "", "");
    AlbumClipCut(nullptr);
    AlbumClipPaste(line(0));
    EXPECT_EQ(Line(0), "||:");
    EXPECT_EQ(Line(1), "S5|| 1:04");
    EXPECT_EQ(Line(12), "S12|| 1:11");
    EXPECT_EQ(Line(99), "||:");
}

// --- the whole screen -------------------------------------------------------------

TEST_F(FormTest, NewAlbumsOneAfterAnother)
{
    // F2 stores the first and opens an empty form; Esc stores the second.
    Run(HAlbum{0}, K("First", {TAB}) + K("Band", {TAB, ENTER}) + K("One", {TAB, TAB}) + K("3", {TAB}) +
                       K("05", {F2}) + K("Second", {TAB}) + K("Band", {TAB, ENTER}) + K("Two", {ESC}));
    EXPECT_EQ(Albums(), "First,Second");
    EXPECT_EQ(AlbumSongs(FindAlbum("First")), "One:1:185:Band");
    EXPECT_EQ(AlbumSongs(FindAlbum("Second")), "Two:1:0:Band");
    for (int i = 0; i < ALBUM_LINES; i++) ASSERT_EQ(songTitle[i], nullptr);
    EXPECT_EQ(keyTable[F2], nullptr);
    EXPECT_EQ(keyTable[F5], nullptr);
    EXPECT_EQ(albumWindow, nullptr);
}

TEST_F(FormTest, F2OnTheMediaMenuStillEndsTheForm)
{
    // With the media menu open, F2 stores and starts the next album; the
    // final Esc on the empty form stores nothing more.
    Run(HAlbum{0}, K("T", {TAB}) + K("A", {TAB, ENTER}) + K("S", {UP, UP, UP, F2, ESC}));
    EXPECT_EQ(Albums(), "T");
}

TEST_F(FormTest, ValidationErrorReturnsToTheFieldAtFault)
{
    // No album title: the error, then the cursor is on the title; typing
    // there and leaving stores the album.
    Run(HAlbum{0}, K("", {TAB}) + K("Band", {TAB, ENTER}) + K("Song", {ESC, ' '}) + K("Named", {ESC}));
    EXPECT_TRUE(SeenText("CDs, LPs and tapes need an album title"));
    EXPECT_EQ(AlbumSongs(FindAlbum("Named")), "Song:1:0:Band");
}

TEST_F(FormTest, F2AfterAnErrorIsDropped)
{
    // F2 with an error; after the fix Esc stores and leaves (no new form).
    Run(HAlbum{0}, K("T", {TAB, TAB, ENTER}) + K("Song", {F2, ' '}) + K("A", {ESC}));
    EXPECT_TRUE(SeenText("Either the song or the whole album needs an artist"));
    EXPECT_EQ(AlbumSongs(FindAlbum("T")), "Song:1:0:A");
}

TEST_F(FormTest, EditingAsksBeforeSaving)
{
    HAlbum album = StoreAlbum("Old", MEDIA_CD, {{"Song", 100, "Band", 1}});
    dbChanged = 0;
    // N: nothing changes.
    Run(album, K("New", {ESC, 'N'}));
    EXPECT_TRUE(SeenText("Do you want to save the changes you have made?"));
    EXPECT_TRUE(SeenText(" F1 - Help  F5 - Cut  F6 - Paste  F7 - Insert  Esc - Exit "));
    EXPECT_EQ(Albums(), "Old");
    EXPECT_FALSE(dbChanged);
    // Y: the album is replaced (overwrite mode: "New" over "Old").
    Run(album, K("New", {ESC, 'Y'}));
    EXPECT_EQ(Albums(), "New");
    EXPECT_EQ(AlbumSongs(FindAlbum("New")), "Song:1:100:Band");
}

// Media and menu values the form has no item for come back unchanged from
// the form and its save, unless the user picks an item.
TEST_F(FormTest, MediaAndMenuValuesAreKeptUnlessChanged)
{
    UseFields(2, 0); // both menus in use, two choices each
    struct Case {
        const char *title;
        int16_t media, menu1, menu2;
        std::vector<int> keys;
        int16_t wantMedia, wantMenu1, wantMenu2;
    } cases[] = {
        // Tab through every choice field: each opens its menu, nothing is picked.
        {"Through", 256, -1, 256, {TAB, TAB, TAB, TAB, TAB, ESC, 'Y'}, 256, -1, 256},
        // Only drawn: media 0 stays 0.
        {"Drawn", 0, 300, -300, {ESC, 'Y'}, 0, 300, -300},
        {"Picked", 256, -1, 2, {TAB, TAB, ENTER, ENTER, TAB, ESC, 'Y'}, MEDIA_CD, 1, 2},
    };
    for (const Case &c : cases) {
        HAlbum a = StoreAlbum(c.title, c.media, {{"Song", 100, "Band", 1}}, "", "", c.menu1, c.menu2);
        Run(a, c.keys);
        HAlbum b = FindAlbum(c.title);
        ASSERT_TRUE(XVerify(b)) << c.title;
        EXPECT_EQ(IGetAlbumMedia(b), c.wantMedia) << c.title;
        EXPECT_EQ(IGetAlbumMenuField1(b), c.wantMenu1) << c.title;
        EXPECT_EQ(IGetAlbumMenuField2(b), c.wantMenu2) << c.title;
    }
}

// Menu values of 256 and -1 read from a music file are written back as
// they were after the album went through the form.
TEST_F(FormTest, MenuValuesFromAFileSurviveTheFormAndTheSave)
{
    TempDir dir;
    auto reload = [this] {
        SetUp();
        strcpy(config.musicFile, "V.MUS");
        std::string screens = ScreensAtKeys([] { LoadMusicFile("V.MUS"); }, {});
        EXPECT_EQ(albumCnt, 1) << screens;
        return FindAlbum("Kept");
    };
    UseFields(2, 0);
    StoreAlbum("Kept", MEDIA_LP, {{"Song", 100, "Band", 1}}, "", "", 256, -1);
    strcpy(config.musicFile, "V.MUS");
    ASSERT_EQ(WriteMusicFile(), 1);
    HAlbum a = reload();
    ASSERT_TRUE(XVerify(a));
    ASSERT_EQ(IGetAlbumMenuField1(a), 256);
    Run(a, {TAB, TAB, TAB, TAB, TAB, ESC, 'Y'});
    EXPECT_TRUE(dbChanged);
    ASSERT_EQ(WriteMusicFile(), 1);
    a = reload();
    ASSERT_TRUE(XVerify(a));
    EXPECT_EQ(IGetAlbumMedia(a), MEDIA_LP);
    EXPECT_EQ(IGetAlbumMenuField1(a), 256);
    EXPECT_EQ(IGetAlbumMenuField2(a), -1);
}

TEST_F(FormTest, ClipboardKeysOnTheForm)
{
    HAlbum album = StoreAlbum("Alb", MEDIA_CD, {{"S1", 0, "A", 1}, {"S2", 0, "A", 2}, {"S3", 0, "A", 3}});
    // F5 on the title field: the error; then to line 1, cut it, down one
    // line (now line 2 holds S3), paste it there; save.
    Run(album, K("", {F5, ' ', TAB, TAB, ENTER, F5, DOWN, F6, ESC, 'Y'}));
    EXPECT_TRUE(SeenText("Only songs can be cut."));
    EXPECT_EQ(AlbumSongs(FindAlbum("Alb")), "S2:1:0:A,S1:2:0:A,S3:3:0:A");
    // F7 on line 1 of the next visit, then save: an empty line 1 before
    // songs is a gap, reported on line 2's title; up to line 1, F5 takes the
    // empty line out and the save goes through.
    Run(FindAlbum("Alb"), K("", {TAB, TAB, ENTER, F7, ESC, 'Y', ' ', UP, F5, ESC, 'Y'}));
    EXPECT_TRUE(SeenText("There is a gap in the sequence of songs"));
    EXPECT_EQ(AlbumSongs(FindAlbum("Alb")), "S2:1:0:A,S1:2:0:A,S3:3:0:A");
    // The empty line cut last stays on the clipboard for later visits.
    EXPECT_EQ(ClipDepth(), 1);
}

TEST_F(FormTest, NotLoadedQuestion)
{
    dbLoaded = 0;
    Run(HAlbum{0}, {'N'});
    EXPECT_TRUE(SeenText("You have not yet loaded a database.  Do you want"));
    EXPECT_EQ(dbLoaded, 0);
    Run(HAlbum{0}, K("Y", {ESC}));
    EXPECT_EQ(dbLoaded, 1);
    EXPECT_EQ(albumCnt, 0);
}

TEST_F(FormTest, AlbumTooLongForTheFormIsNotEdited)
{
    std::vector<SongSpec> specs;
    for (int i = 0; i < 101; i++) specs.push_back({"Song", 10, "A", (int16_t)(i + 1)});
    HAlbum album = StoreAlbum("Huge", MEDIA_CD, specs);
    Run(album, {' '});
    EXPECT_TRUE(SeenText("This album has more than 100 songs,"));
    EXPECT_EQ(songCnt, 101);
    EXPECT_EQ(AlbumTitle(albumList), "Huge");
}

TEST_F(FormTest, BuffersComeFromTheFarHeap)
{
    uint32_t before = FarBlocksInUse();
    Run(HAlbum{0}, {ESC});
    EXPECT_EQ(FarBlocksInUse(), before);

    // The message goes to stdout, which the death tests read on stderr.
    const auto outOfMemory = [](int line) {
        return "Out of memory in file editalbm line " + std::to_string(line) + "!";
    };
    EXPECT_EXIT(
        {
            dup2(2, 1);
            FarFailAt(1);
            EditAlbum(HAlbum{0});
        },
        ::testing::ExitedWithCode(1), outOfMemory(511));
    EXPECT_EXIT(
        {
            dup2(2, 1);
            FarFailAt(2);
            EditAlbum(HAlbum{0});
        },
        ::testing::ExitedWithCode(1), outOfMemory(514));
    Buffers();
    EXPECT_EXIT(
        {
            dup2(2, 1);
            FarFailAt(1);
            AlbumClipCut(nullptr);
        },
        ::testing::ExitedWithCode(1), outOfMemory(819));
}

} // namespace
