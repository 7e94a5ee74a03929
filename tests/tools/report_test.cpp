// Reports: the field list, grouping and sort orders as golden text, to a
// file and to the printer stream, the width question and the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "db/dbtest.h"
#include "platform/fsname.h"
#include "ui/screen.h"
#include "config/config.h"
#include "support/tempdir.h"
#include "tools/report.h"
#include "ui/formrig.h"
#include "ui/msgbox.h"

namespace {

// Reads the file as bytes, so that the CR LF line ends and the printer's control bytes can be
// compared exactly.
std::string ReadAll(const std::string &path)
{
    std::vector<uint8_t> b = FileBytes(path);
    return std::string(b.begin(), b.end());
}

// Sets up an empty collection with reports going to report.txt, and with the printer pointed at a
// file in the test's own directory, so both destinations can be read back.
class ReportTest : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override
    {
        FreshDb();
        screenAttrs = colourAttrs;
        formrig::ResetUi();
        winStateCnt = 0;
        // 2 sends the report to the file, 1 to the printer.
        printTo = 2;
        strcpy(reportFileName, "report.txt");
        // A full path, which lies in dir and so goes away with it. Tests that count the entries of
        // dir leave this name out.
        printerPath = dir.path() + "/printer.out";
        setenv("SPOOLWS_PRINTER", printerPath.c_str(), 1);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so the next test must not find this
        // printer in it.
        unsetenv("SPOOLWS_PRINTER");
        ConSetKeyObserver(nullptr);
        FsNameSetLocale(nullptr);
    }

    std::string printerPath;

    // Four albums: one artist each for the first two, two artists on
    // "Mixed Tape", no songs on "Empty".
    void Collection()
    {
        StoreAlbum("Abbey Road", MEDIA_CD,
                   {{"Come Together", 259, "The Beatles", 1}, {"Something", 182, "The Beatles", 2}});
        StoreAlbum("Blue", MEDIA_LP, {{"All I Want", 214, "Joni Mitchell", 1}, {"Carey", 0, "Joni Mitchell", 2}});
        // Two artists on one album make it stand under "Various Artists" in the album reports.
        StoreAlbum("Mixed Tape", MEDIA_CASSETTE,
                   {{"Help", 140, "The Beatles", 1}, {"River", 243, "Joni Mitchell", 2}});
        StoreAlbum("Empty", MEDIA_DAT, {});
    }

    // Runs F4 on a report of format with the sort menus showing items.
    void Print(int16_t format, const std::vector<uint8_t> &items, const std::vector<int> &keys = {})
    {
        // Has to come before the selections are set, because it puts the sort menus back to their
        // defaults.
        ReportBuildFields(format);
        // Rows beyond items get 1, which is "none"; otherwise the default or an earlier choice
        // would stay in force.
        for (int r = 0; r < REPORT_SORT_MAX; r++) sortChoices[r].selected = r < (int)items.size() ? items[r] : 1;
        ConScriptKeys(keys);
        PrintReport(KEY_F4);
        EXPECT_EQ(ConScriptLeft(), 0u);
    }
};

// Menu items: 1 none, 2 the title field, then the format's fields.
enum { NONE = 1, TITLE = 2, A_ARTIST = 3, A_MEDIA = 4, S_TIME = 3, S_ALBUM = 4 };

// The list is "none", the title field, the format's own fields and then the user fields in use,
// menu fields first. A field in use with an empty name still gets its place.
TEST_F(ReportTest, FieldListFollowsFormatAndUsedUserFields)
{
    struct Case {
        int16_t format;
        int16_t menuCnt[2];
        int16_t charUsed[2];
        std::vector<std::string> items;
    } cases[] = {
        {REPORT_ALBUM_TITLES, {0, 0}, {0, 0}, {"none", "ALBUM TITLE", "ARTIST", "MEDIA"}},
        {REPORT_ALBUMS_AND_SONGS, {3, 2}, {1, 1},
         {"none", "ALBUM TITLE", "ARTIST", "MEDIA", "Genre", "Mood", "Label", ""}},
        {REPORT_SONG_TITLES, {0, 0}, {0, 0}, {"none", "SONG TITLE", "SONG TIME", "ALBUM TITLE", "ARTIST", "MEDIA"}},
        {REPORT_SONG_TITLES, {0, 1}, {0, 1}, {"none", "SONG TITLE", "SONG TIME", "ALBUM TITLE", "ARTIST", "MEDIA",
                                              "Mood", ""}},
    };
    strcpy(userFields.fieldName[0], "Genre");
    strcpy(userFields.fieldName[1], "Mood");
    strcpy(userFields.fieldName[2], "Label");
    strcpy(userFields.fieldName[3], ""); // in use with an empty name
    for (const Case &c : cases) {
        for (int k = 0; k < 2; k++) {
            userFields.menuChoiceCnt[k] = c.menuCnt[k];
            userFields.charFieldUsed[k] = c.charUsed[k];
        }
        ReportBuildFields(c.format);
        // sortFieldCnt leaves out "none": four items give 3. It is therefore also the index of the
        // last field.
        ASSERT_EQ(sortFieldCnt, (int16_t)c.items.size() - 1);
        for (size_t i = 0; i < c.items.size(); i++) EXPECT_EQ(reportFields[i], c.items[i]) << i;
        // By default the report sorts by title, item 2, and by nothing after that.
        EXPECT_EQ(sortChoices[0].selected, 2);
        EXPECT_EQ(sortChoices[1].selected, 1);
        EXPECT_EQ(sortChoices[0].itemCnt, c.items.size());
        // sortCompare is indexed like reportFields, so the last field must have a comparison and
        // the entry after it must be empty.
        EXPECT_NE(sortCompare[sortFieldCnt], nullptr);
        // With the greatest number of fields there is no further entry to look at.
        if (sortFieldCnt < REPORT_SORT_MAX) {
            EXPECT_EQ(sortCompare[sortFieldCnt + 1], nullptr);
        }
    }
}

// The artist is printed as a heading only when it changes, so "Various Artists" stands once above
// two albums. Fields are padded to the longest value: "The Beatles" gets two blanks to match "Joni
// Mitchell". "Various Artists" is longer than that and does not widen the field.
TEST_F(ReportTest, HeadingsPrintWhenTheyChange)
{
    Collection();
    Print(REPORT_ALBUM_TITLES, {A_ARTIST, TITLE, A_MEDIA});
    EXPECT_EQ(ReadAll("report.txt"), "Joni Mitchell\r\n"
                                     "   Blue        LP      \r\n"
                                     "The Beatles  \r\n"
                                     "   Abbey Road  CD      \r\n"
                                     "Various Artists\r\n"
                                     "   Empty       DAT     \r\n"
                                     "   Mixed Tape  Cassette\r\n");
}

// Each level adds three blanks. Artist and media take two levels, so the title starts at column 6
// on a line of its own.
TEST_F(ReportTest, WithoutTheTitleFieldTheTitleStandsAloneAtTheDeepestIndent)
{
    Collection();
    Print(REPORT_ALBUM_TITLES, {A_ARTIST, NONE, A_MEDIA});
    EXPECT_EQ(ReadAll("report.txt"), "Joni Mitchell\r\n"
                                     "   LP      \r\n"
                                     "      Blue\r\n"
                                     "The Beatles  \r\n"
                                     "   CD      \r\n"
                                     "      Abbey Road\r\n"
                                     "Various Artists\r\n"
                                     "   Cassette\r\n"
                                     "      Mixed Tape\r\n"
                                     "   DAT     \r\n"
                                     "      Empty\r\n");
}

TEST_F(ReportTest, AlbumsAndSongsListEachAlbumsSongs)
{
    Collection();
    Print(REPORT_ALBUMS_AND_SONGS, {TITLE});
    EXPECT_EQ(ReadAll("report.txt"), "Abbey Road\r\n"
                                     "   Come Together    4:19\r\n"
                                     "   Something        3:02\r\n"
                                     "\r\n"
                                     "Blue      \r\n"
                                     "   All I Want       3:34\r\n"
                                     "   Carey           ??:??\r\n"
                                     "\r\n"
                                     "Empty     \r\n"
                                     "\r\n"
                                     "Mixed Tape\r\n"
                                     "   Help             2:20   The Beatles\r\n"
                                     "   River            4:03   Joni Mitchell\r\n"
                                     "\r\n");
}

// Shared by the file and the printer run, which must produce the same lines. The album Empty is
// missing because this format goes by songs.
const char songReport[] = "Abbey Road\r\n"
                          "   Come Together   4:19\r\n"
                          "   Something       3:02\r\n"
                          "Blue      \r\n"
                          "   All I Want      3:34\r\n"
                          "   Carey          ??:??\r\n"
                          "Mixed Tape\r\n"
                          "   Help            2:20\r\n"
                          "   River           4:03\r\n";

TEST_F(ReportTest, SongTitlesGroupedByAlbumToFileAndPrinter)
{
    Collection();
    Print(REPORT_SONG_TITLES, {S_ALBUM, TITLE, S_TIME});
    EXPECT_EQ(ReadAll("report.txt"), songReport);
    // With printTo at 2 nothing may reach the printer.
    EXPECT_EQ(ReadAll(printerPath), "");

    printTo = 1;
    Print(REPORT_SONG_TITLES, {S_ALBUM, TITLE, S_TIME});
    // The printer gets the same text between control bytes: the font is set before the first line
    // and reset after the last one, and a form feed ends the page.
    EXPECT_EQ(ReadAll(printerPath), std::string("\x12\x1bH") + songReport + "\x12\x1bH\f");
}

TEST_F(ReportTest, SongTimeSortsSongsWithoutTimeFirst)
{
    Collection();
    Print(REPORT_SONG_TITLES, {S_TIME, TITLE});
    EXPECT_EQ(ReadAll("report.txt"), "??:??\r\n"
                                     "   Carey        \r\n"
                                     " 2:20\r\n"
                                     "   Help         \r\n"
                                     " 3:02\r\n"
                                     "   Something    \r\n"
                                     " 3:34\r\n"
                                     "   All I Want   \r\n"
                                     " 4:03\r\n"
                                     "   River        \r\n"
                                     " 4:19\r\n"
                                     "   Come Together\r\n");
}

// The rank is not alphabetical: 3" CD and 45 come last, where sorting by text would put them
// first. The titles run against the rank, so an order by title could not pass.
TEST_F(ReportTest, MediaSortInRankOrder)
{
    StoreAlbum("A", MEDIA_45, {});
    StoreAlbum("B", MEDIA_LP, {});
    StoreAlbum("C", MEDIA_3IN_CD, {});
    StoreAlbum("D", MEDIA_DAT, {});
    StoreAlbum("E", MEDIA_CD, {});
    StoreAlbum("F", MEDIA_CASSETTE, {});
    Print(REPORT_ALBUM_TITLES, {A_MEDIA, TITLE});
    EXPECT_EQ(ReadAll("report.txt"), "Cassette\r\n   F\r\nCD      \r\n   E\r\nDAT     \r\n   D\r\n"
                                     "LP      \r\n   B\r\n3\" CD   \r\n   C\r\n45      \r\n   A\r\n");
}

// Two 45s with different titles compare as equal, in both directions, which leaves their order to
// the next sort field.
TEST_F(ReportTest, SinglesOfOneKindCompareEqualOnTitle)
{
    HAlbum a = StoreAlbum("Alpha", MEDIA_45, {});
    HAlbum b = StoreAlbum("Beta", MEDIA_45, {});
    HAlbum c = StoreAlbum("Gamma", MEDIA_3IN_CD, {});
    HAlbum d = StoreAlbum("Delta", MEDIA_CD, {});
    // The comparison is called directly, without ReportBuildFields or a report run, so the format
    // has to be set by hand.
    reportFormat = REPORT_ALBUM_TITLES;
    EXPECT_EQ(ReportCompareAlbumTitle(a.h, b.h), 0);
    EXPECT_EQ(ReportCompareAlbumTitle(b.h, a.h), 0);
    // Between kinds the title comparison does decide: a 45 comes before a 3" CD, the reverse of
    // their order in the media sort.
    EXPECT_LT(ReportCompareAlbumTitle(a.h, c.h), 0);
    EXPECT_GT(ReportCompareAlbumTitle(c.h, a.h), 0);
    EXPECT_LT(ReportCompareAlbumTitle(d.h, c.h), 0);
}

TEST_F(ReportTest, MenuValueTextsIncludingSlotsPastTheCount)
{
    userFields.menuChoiceCnt[0] = 2;
    strcpy(userFields.fieldName[0], "Genre");
    strcpy(userFields.menuChoice[0][0], "Rock");
    strcpy(userFields.menuChoice[0][1], "Folk");
    // A text in the fifth slot while the count is 2. An album that still holds the value 5 has to
    // print it.
    strcpy(userFields.menuChoice[0][4], "Old slot");
    StoreAlbum("One", MEDIA_CD, {}, "", "", 2);
    StoreAlbum("Two", MEDIA_CD, {}, "", "", 5);
    StoreAlbum("Three", MEDIA_CD, {}, "", "", 0); // no value: empty text
    // Item 5 is the first user field: none, title, artist and media take 1 to 4.
    Print(REPORT_ALBUM_TITLES, {TITLE, 5});
    // Sorted by title; the menu field padded to the longest of all ten slots.
    EXPECT_EQ(ReadAll("report.txt"), "One    Folk    \r\n"
                                     "Three          \r\n"
                                     "Two    Old slot\r\n");
    Print(REPORT_ALBUM_TITLES, {5, TITLE});
    // An empty value sorts first and still gets a heading, eight blanks wide like "Old slot".
    EXPECT_EQ(ReadAll("report.txt"), "        \r\n   Three\r\n"
                                     "Folk    \r\n   One  \r\n"
                                     "Old slot\r\n   Two  \r\n");
}

// The line is title + 2 + 20 + 2 + 8 characters: 47 gives 79, 48 gives 80 and 49 gives 81. The
// page holds 8 inches times cpi, so 128 at 16 and 80 at 10. Already at 80 columns the font is the
// compressed one.
TEST_F(ReportTest, PrinterFontFollowsTheWidth)
{
    struct Case {
        int titleLen;
        int16_t cpi;
        std::vector<int> keys;
        const char *start; // bytes before the first line; null: nothing sent
    } cases[] = {
        {47, 16, {}, "\x12\x1bH"},   // 79 columns: normal font
        {48, 16, {}, "\x1bH\x0f"},   // 80 of 128: compressed, no question
        {49, 10, {'n'}, nullptr},    // 81 of 80: asked, refused
        {49, 10, {'Y'}, "\x1bH\x0f"}, // asked, accepted
    };
    for (const Case &c : cases) {
        FreshDb();
        // Removes the output of the case before; the refused case sends nothing, and old bytes
        // would look like a report.
        unlink(printerPath.c_str());
        StoreAlbum(std::string((size_t)c.titleLen, 'T').c_str(), MEDIA_CD,
                   {{"Song", 60, std::string(20, 'a').c_str(), 1}});
        config.cpi = c.cpi;
        printTo = 1;
        std::string seen = ScreensAtKeys([&] { Print(REPORT_ALBUM_TITLES, {TITLE, A_ARTIST, A_MEDIA}); }, c.keys);
        // Searched in two parts because the box breaks the question over two lines.
        bool asked = seen.find("The report is 81 characters wide.  Only 80 characters") != std::string::npos &&
                     seen.find("will fit on an 8\" page.  Do you want to continue?") != std::string::npos;
        // The question has to appear in exactly those cases that script an answer.
        EXPECT_EQ(asked, !c.keys.empty()) << c.titleLen;
        std::string out = ReadAll(printerPath);
        if (c.start == nullptr) {
            EXPECT_EQ(out, "") << c.titleLen;
            continue;
        }
        std::string line = std::string((size_t)c.titleLen, 'T') + "  " + std::string(20, 'a') + "  CD      \r\n";
        EXPECT_EQ(out, c.start + line + "\x12\x1bH\f") << c.titleLen;
    }
}

TEST_F(ReportTest, PrinterFailureNamesTheDestinationAndWhy)
{
    Collection();
    printTo = 1;
    // The bar makes the destination a command that the report is piped into; false ends with
    // status 1, which the box has to give as the reason.
    setenv("SPOOLWS_PRINTER", "|false", 1);
    std::string seen = ScreensAtKeys([&] { Print(REPORT_ALBUM_TITLES, {TITLE}); }, {' '});
    EXPECT_NE(seen.find("Cannot print to |false"), std::string::npos);
    EXPECT_NE(seen.find("Exit status 1"), std::string::npos);
    // The error box has given back its window.
    EXPECT_EQ(winStateCnt, 0);
    // The destination is shown as the system spells it.
    FsNameSetLocale("C.UTF-8");
    // The directory does not exist, so opening fails with the system's own message.
    setenv("SPOOLWS_PRINTER", "müsik/lpt1", 1);
    seen = ScreensAtKeys([&] { Print(REPORT_ALBUM_TITLES, {TITLE}); }, {' '});
    EXPECT_NE(seen.find("Cannot print to müsik/lpt1"), std::string::npos);
    EXPECT_NE(seen.find("No such file or directory"), std::string::npos);
    // A FIFO nobody reads: the box at once, no wait for a reader.
    alarm(10);
    // Opening a FIFO for writing normally waits until someone reads. Here it must fail at once;
    // the alarm ends the test if it waits.
    ASSERT_EQ(mkfifo("lpt", 0666), 0);
    setenv("SPOOLWS_PRINTER", "lpt", 1);
    seen = ScreensAtKeys([&] { Print(REPORT_ALBUM_TITLES, {TITLE}); }, {' '});
    alarm(0);
    EXPECT_NE(seen.find("Cannot print to lpt"), std::string::npos);
    EXPECT_NE(seen.find("Cannot open: No reader"), std::string::npos);
    // A printer that works shows no box.
    setenv("SPOOLWS_PRINTER", printerPath.c_str(), 1);
    // No keys are given, as a successful print asks nothing.
    seen = ScreensAtKeys([&] { Print(REPORT_ALBUM_TITLES, {TITLE}); }, {});
    EXPECT_EQ(seen.find("Cannot print"), std::string::npos);
    EXPECT_EQ(ReadAll(printerPath), "\x12\x1bH" "Abbey Road\r\nBlue      \r\nEmpty     \r\nMixed Tape\r\n\x12\x1bH\f");
}

TEST_F(ReportTest, EmptyCollection)
{
    Print(REPORT_SONG_TITLES, {TITLE});
    EXPECT_EQ(FileBytes("report.txt").size(), 0u);
    // The size alone does not show that the file exists, so it is opened as well: an empty report
    // still creates it.
    FILE *f = fopen("report.txt", "rb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    printTo = 1;
    Print(REPORT_ALBUMS_AND_SONGS, {TITLE});
    // Font setting, reset and form feed are sent even with no lines between them.
    EXPECT_EQ(ReadAll(printerPath), "\x12\x1bH\x12\x1bH\f");
}

// Runs the screen with keys; true when it returned with every key used.
std::vector<std::string> screens;
// Takes the screen at each key read, before that key can close a box.
void Observe(int) { screens.push_back(ConSnapshotText()); }
bool Shown(const std::string &text)
{
    for (const std::string &s : screens)
        if (s.find(text) != std::string::npos) return true;
    return false;
}
bool RunScreen(const std::vector<int> &keys)
{
    // Each run starts with no screens, so Shown speaks only of the latest run.
    screens.clear();
    ConSetKeyObserver(Observe);
    ConScriptKeys(keys);
    bool returned = true;
    try {
        SpecifyReport();
    } catch (ConScriptEnd &) {
        // The keys ran out while the screen was still waiting. Catching this here also makes sure
        // that the observer is removed below.
        returned = false;
    }
    ConSetKeyObserver(nullptr);
    return returned && ConScriptLeft() == 0;
}

TEST_F(ReportTest, EscInTheFormatMenuLeavesAtOnce)
{
    EXPECT_TRUE(RunScreen({KEY_ESC}));
    EXPECT_TRUE(Shown(" Specify Report "));
    // Leaving with Esc writes no report.
    EXPECT_EQ(FileBytes("report.txt").size(), 0u);
}

TEST_F(ReportTest, ScreenPrintsTheDefaultReportOnF4)
{
    Collection();
    // S picks "Song titles only" by its first letter. After F4 the screen returns by itself, so no
    // Esc is needed.
    ASSERT_TRUE(RunScreen({'S', KEY_F4}));
    EXPECT_TRUE(Shown("What format do you want? Song titles only"));
    EXPECT_TRUE(Shown("F4 - Print report"));
    // The default sort is the title alone, so the songs of all albums stand in one list without
    // headings.
    EXPECT_EQ(ReadAll("report.txt"), "All I Want   \r\nCarey        \r\nCome Together\r\n"
                                     "Help         \r\nRiver        \r\nSomething    \r\n");
}

TEST_F(ReportTest, UnopenableFileReturnsToTheFileName)
{
    Collection();
    strcpy(reportFileName, "no-such-dir/r.txt");
    // F4, the error box, then Esc from the form (back in File name).
    ASSERT_TRUE(RunScreen({'A', KEY_F4, ' ', KEY_ESC}));
    EXPECT_TRUE(Shown("The file could not be opened.  Check the file name."));
    // The last field of the form is the file name. After the error the user is back there to
    // correct it, and Esc leaves curField pointing at it.
    EXPECT_EQ(curField, &reportForm.fields[reportForm.fieldCnt - 1]);
    EXPECT_EQ(printTo, 2);
}

TEST_F(ReportTest, ExistingFileReplacedWhole)
{
    Collection();
    // Longer than the report, so a file that was written over but not cut would keep a tail of x.
    PutFile("report.txt", std::vector<uint8_t>(5000, 'x'));
    Print(REPORT_ALBUM_TITLES, {TITLE});
    EXPECT_EQ(ReadAll("report.txt"), "Abbey Road\r\nBlue      \r\nEmpty     \r\nMixed Tape\r\n");
    // No temporary file stays behind.
    int entries = 0;
    // The printer's file is not part of what is counted here.
    for (auto &e : std::filesystem::directory_iterator(dir.path())) entries += e.path().filename() != "printer.out";
    EXPECT_EQ(entries, 1);
}

// Refusal has to go by the file itself and not by its name: the list holds another spelling of the
// path, a symbolic link and a hard link to the program's files.
TEST_F(ReportTest, ProgramFilesAreNeverTargets)
{
    Collection();
    mkdir("sub", 0777);
    PutFile("music.mus", {'M', 'U', 'S', 2});
    PutFile("SAMPLE.MUS", {'S', 'M', 'P', 3});
    PutFile("spoolws.cfg", {'C', 'F', 'G', 2});
    symlink("music.mus", "link.txt");
    link("spoolws.cfg", "hard.txt");
    strcpy(config.musicFile, "music.mus");
    const std::vector<uint8_t> music = FileBytes("music.mus"), sample = FileBytes("SAMPLE.MUS"),
                               cfg = FileBytes("spoolws.cfg");
    for (const char *name : {"music.mus", "./sub/../music.mus", "link.txt", "SAMPLE.MUS", "spoolws.cfg",
                             "hard.txt"}) {
        snprintf(reportFileName, sizeof reportFileName, "%s", name);
        // A picks the album titles, F4 prints, the blank closes the box and Esc leaves the form.
        // If the name were accepted, the screen would return after F4 with keys left and this
        // would fail.
        ASSERT_TRUE(RunScreen({'A', KEY_F4, ' ', KEY_ESC})) << name;
        EXPECT_TRUE(Shown("The program uses this file.  Choose another file name.")) << name;
        EXPECT_EQ(curField, &reportForm.fields[reportForm.fieldCnt - 1]) << name;
        EXPECT_EQ(FileBytes("music.mus"), music) << name;
        EXPECT_EQ(FileBytes("SAMPLE.MUS"), sample) << name;
        EXPECT_EQ(FileBytes("spoolws.cfg"), cfg) << name;
    }
    // The music file named by another spelling in the configuration.
    strcpy(config.musicFile, "sub/../music.mus");
    strcpy(reportFileName, "music.mus");
    ASSERT_TRUE(RunScreen({'A', KEY_F4, ' ', KEY_ESC}));
    EXPECT_TRUE(Shown("The program uses this file.  Choose another file name."));
    EXPECT_EQ(FileBytes("music.mus"), music);
    struct stat st;
    // lstat does not follow the link, so this shows that link.txt is still a link and was not
    // replaced by a report.
    ASSERT_EQ(lstat("link.txt", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // Any other name is written as usual.
    strcpy(reportFileName, "music.txt");
    ASSERT_TRUE(RunScreen({'A', KEY_F4}));
    EXPECT_EQ(ReadAll("music.txt"), "Abbey Road\r\nBlue      \r\nEmpty     \r\nMixed Tape\r\n");
}

TEST_F(ReportTest, TypedNamesReachTheSystemInTheLocalesSpelling)
{
    FsNameSetLocale("C.UTF-8");
    Collection();
    PutFile("café.mus", {'M', 'U', 'S', 2});
    const std::vector<uint8_t> music = FileBytes("café.mus");
    // Both names hold é as 0x82, the code page 437 byte, while the file on disk has it in UTF-8.
    // The music file is only recognised if the names are converted before the files are compared.
    strcpy(config.musicFile, "caf\x82.mus");
    strcpy(reportFileName, "caf\x82.mus");
    ASSERT_TRUE(RunScreen({'A', KEY_F4, ' ', KEY_ESC}));
    EXPECT_TRUE(Shown("The program uses this file.  Choose another file name."));
    EXPECT_EQ(FileBytes("café.mus"), music);

    strcpy(reportFileName, "caf\x82.txt");
    ASSERT_TRUE(RunScreen({'A', KEY_F4}));
    EXPECT_EQ(ReadAll("café.txt"), "Abbey Road\r\nBlue      \r\nEmpty     \r\nMixed Tape\r\n");
    // The unconverted bytes must not turn up as a file name.
    EXPECT_FALSE(std::filesystem::exists("caf\x82.txt"));

    // A locale that cannot spell the name refuses it.
    FsNameSetLocale("C");
    strcpy(reportFileName, "caf\x82.new");
    ASSERT_TRUE(RunScreen({'A', KEY_F4, ' ', KEY_ESC}));
    EXPECT_TRUE(Shown("The file could not be opened.  Check the file name."));
    int entries = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path())) entries += e.path().filename() != "printer.out";
    // café.mus and café.txt; the refused name has left nothing.
    EXPECT_EQ(entries, 2);
}

TEST_F(ReportTest, OnlyARegularFileIsATarget)
{
    Collection();
    alarm(10); // a blocked open or write ends the test instead of hanging it
    ASSERT_EQ(mkfifo("pipe", 0666), 0);
    // With a reader in place a writer's open would succeed, so the FIFO has to be refused for what
    // it is and not because opening fails. O_NONBLOCK keeps this open itself from waiting for a
    // writer.
    int reader = open("pipe", O_RDONLY | O_NONBLOCK); // a writer could open it
    ASSERT_GE(reader, 0);
    mkdir("dir", 0777);
    for (const char *name : {"pipe", "/dev/null", "dir"}) {
        screens.clear();
        snprintf(reportFileName, sizeof reportFileName, "%s", name);
        ASSERT_TRUE(RunScreen({'A', KEY_F4, ' ', KEY_ESC})) << name;
        EXPECT_TRUE(Shown("The file could not be opened.  Check the file name.")) << name;
    }
    char byte;
    // 0 is the end of input, -1 an empty pipe; a positive count would mean that report text got
    // through.
    EXPECT_LE(read(reader, &byte, 1), 0); // nothing was written into the FIFO
    close(reader);
    alarm(0);
}

TEST_F(ReportTest, AlbumOfMoreThanAHundredSongsPrintsThemAll)
{
    std::vector<std::string> titles;
    std::vector<SongSpec> specs;
    for (int i = 0; i < 101; i++) titles.push_back("Song " + std::to_string(1000 + i));
    // A loop of its own: c_str() pointers are taken only when titles has stopped growing, since
    // growth moves the strings and would leave earlier pointers invalid.
    for (int i = 0; i < 101; i++) specs.push_back({titles[i].c_str(), 60, "Artist", (int16_t)(i + 1)});
    StoreAlbum("Big", MEDIA_CD, specs);
    Print(REPORT_ALBUMS_AND_SONGS, {TITLE});
    std::string expect = "Big\r\n";
    // All songs have the same artist, so the lines end with the time.
    for (int i = 0; i < 101; i++) expect += "   " + titles[i] + "    1:00\r\n";
    EXPECT_EQ(ReadAll("report.txt"), expect + "\r\n");
}

// Stored texts can hold control bytes that a printer would obey, such as ESC or a form feed. Each
// is printed as one blank, which keeps the columns aligned.
TEST_F(ReportTest, ControlBytesPrintAsBlanks)
{
    strcpy(userFields.fieldName[2], "Label");
    userFields.charFieldUsed[0] = 1;
    // The title is written in two pieces because E is a hex digit and would become part of \x1b.
    StoreAlbum("Mix\x1b" "E", MEDIA_CD, {{"Song\x07", 60, "One\x7f", 1}, {"\x0cTwo", 61, "Two\x1b", 2}},
               "Lab\x0e");
    printTo = 1;
    // Heading, title alone, song titles and artists.
    Print(REPORT_ALBUMS_AND_SONGS, {5, NONE});
    // The only control bytes left are the line ends and the report's own font codes and form feed.
    // The blank in place of \x0c stands before "Two" and moves it one column to the right.
    EXPECT_EQ(ReadAll(printerPath), "\x12\x1bH"
                                    "Lab \r\n"
                                    "   Mix E\r\n"
                                    "      Song     1:00   One \r\n"
                                    "       Two     1:01   Two \r\n"
                                    "\r\n"
                                    "\x12\x1bH\f");
}

} // namespace
