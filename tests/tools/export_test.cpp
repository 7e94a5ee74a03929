// The dBASE export, read back with an independent reader (python3-dbfread):
// columns, every record, the header date; the dialog, the overwrite rules
// and the failures.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "db/dbtest.h"
#include "platform/clock.h"
#include "platform/dbf.h"
#include "platform/fsname.h"
#include "ui/screen.h"
#include "config/config.h"
#include "support/dbfread.h"
#include "support/run.h"
#include "support/sample.h"
#include "support/tempdir.h"
#include "tools/export.h"
#include "ui/formrig.h"
#include "ui/msgbox.h"

namespace {

// Gives the local date of ClockTime() in the form ReadTable puts on its date line. It follows the
// time set with ClockSetTime, so the expected header date can be worked out instead of written
// down.
std::string Today()
{
    time_t now = (time_t)ClockTime();
    struct tm tm;
    localtime_r(&now, &tm);
    char buf[16];
    strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

// The columns in front of the user fields, one line each as ReadTable prints them: name, type,
// width, decimals.
const char baseColumns[] = "ALBUMNUM N 6 0\n"
                           "ALBUMTITLE C 50 0\n"
                           "ARTIST C 50 0\n"
                           "MEDIA C 8 0\n";
// Kept apart from baseColumns because the user field columns are expected between the two.
const char songColumns[] = "SONGTRACK N 3 0\n"
                           "SONGTITLE C 50 0\n"
                           "SONGTIME C 6 0\n";

// The export works on globals, so the fixture resets them before each test and puts back
// afterwards what could disturb another one. Relative file names end up in dir, which lets a test
// list that directory to find files left behind.
class ExportTest : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override
    {
        FreshDb();
        screenAttrs = colourAttrs;
        formrig::ResetUi();
        winStateCnt = 0;
        // The export name outlives an export and is offered again in the dialog, so a test must
        // not inherit one.
        memset(exportFileName, 0, sizeof exportFileName);
        dbfFailWriteAt = 0;
        screens.clear();
        ConSetKeyObserver(Observe);
    }
    void TearDown() override
    {
        // Done here and not at the end of the tests that change them: an ASSERT that fails leaves
        // the test body early, and the clock, the failure point and the locale are all global.
        ConSetKeyObserver(nullptr);
        ClockSetTime(-1);
        dbfFailWriteAt = 0;
        FsNameSetLocale(nullptr);
    }

    // Static because the key observer is a plain function without an object. SetUp has to empty
    // it, or the screens of one test would answer for the next.
    static inline std::vector<std::string> screens;
    // Runs when a key is read, so a box is recorded while it is still up, before the key that
    // closes it takes effect.
    static void Observe(int) { screens.push_back(ConSnapshotText()); }
    // Searches all the screens recorded since the last clear, not just the current one. A box
    // shown earlier still counts, so a test clears screens before it expects the same text again
    // or expects a text to be absent.
    static bool Shown(const std::string &text)
    {
        for (const std::string &s : screens)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }

    // Exports to name answering the boxes with keys.
    void Export(const char *name, const std::vector<int> &keys = {})
    {
        // Set directly, without the dialog; ExportToDbase completes this name in place, for
        // example "songs" to "SONGS.DBF".
        snprintf(exportFileName, sizeof exportFileName, "%s", name);
        ConScriptKeys(keys);
        ExportToDbase();
        // A key left over means that an expected box never came up. With no keys at all the export
        // has to run without asking anything.
        EXPECT_EQ(ConScriptLeft(), 0u);
    }

    // Stored in an order that differs from the export's, so the album numbers show the sorting:
    // Blue 1, Empty 2, Mixed 3, [45] 4. Empty has no songs and gives no record, which leaves a gap
    // at 2.
    void Collection()
    {
        // 214 seconds come out as 3:34, and a song without a time as 0:00. The last two arguments
        // are the menu field values, the two texts before them the character fields.
        StoreAlbum("Blue", MEDIA_LP, {{"All I Want", 214, "Joni Mitchell", 1}, {"Carey", 0, "Joni Mitchell", 2}},
                   "Reprise", "", 2, 1);
        StoreAlbum("Empty", MEDIA_DAT, {});
        // 3725 seconds are 62:05, as minutes are not carried over into hours. The song is stored
        // with 7 but expected with SONGTRACK 1.
        StoreAlbum("[45]", MEDIA_45, {{"Single Song", 3725, "The Beatles", 7}});
        StoreAlbum("Mixed", MEDIA_CASSETTE,
                   {{"Help", 140, "The Beatles", 1}, {"River", 243, "Joni Mitchell", 2}}, "", "Gift", 1, 3);
    }
};

TEST_F(ExportTest, EveryRecordWithoutUserFields)
{
    Collection();
    // With the clock fixed, a run across midnight cannot make the header date and Today() differ.
    ClockSetTime(1699956800); // 2023-11-14 10:13 UTC
    Export("songs");
    EXPECT_STREQ(exportFileName, "SONGS.DBF");
    EXPECT_EQ(ReadTable("SONGS.DBF"), "date " + Today() + "\n" + baseColumns + songColumns +
                                          "1|'Blue'|'Joni Mitchell'|'LP'|1|'All I Want'|' 3:34'\n"
                                          "1|'Blue'|'Joni Mitchell'|'LP'|2|'Carey'|' 0:00'\n"
                                          "3|'Mixed'|'The Beatles'|'Cassette'|1|'Help'|' 2:20'\n"
                                          "3|'Mixed'|'Joni Mitchell'|'Cassette'|2|'River'|' 4:03'\n"
                                          "4|'[45]'|'The Beatles'|'45'|1|'Single Song'|'62:05'\n");
    // Shows that Today() really follows the fixed clock. The date is local: 10:13 UTC falls on the
    // 14th in zones from ten hours behind to thirteen hours ahead.
    EXPECT_EQ(Today(), "2023-11-14");
    // No side files, nothing but the table.
    std::vector<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"SONGS.DBF"});
}

TEST_F(ExportTest, UserFieldColumnsStandBetweenMediaAndSongTrack)
{
    Collection();
    // A menu field is in use when its count is above zero, a character field when its flag is set.
    // The names share one array: 0 and 1 are the menu fields, 2 and 3 the character fields, so
    // charFieldUsed[1] belongs to fieldName[3].
    userFields.menuChoiceCnt[0] = 2;
    userFields.charFieldUsed[1] = 1;
    strcpy(userFields.fieldName[0], "Genre");
    strcpy(userFields.fieldName[3], "occasions of"); // the first ten, trailing blank dropped
    strcpy(userFields.menuChoice[0][0], "Rock");
    strcpy(userFields.menuChoice[0][1], "Folk");
    Export("user.dbf");
    EXPECT_STREQ(exportFileName, "USER.DBF");
    std::string t = ReadTable("USER.DBF");
    // The column widths are those of the values: 14 for a menu choice, 26 for a character field.
    std::string cols = std::string(baseColumns) + "GENRE C 14 0\nOCCASIONS C 26 0\n" + songColumns;
    // Skips the date line and compares just the column lines, whose length is known from cols.
    EXPECT_EQ(t.substr(t.find('\n') + 1, cols.size()), cols);
    // Menu values count from 1: Blue has 2, which is menuChoice[0][1], "Folk". Its second
    // character field is empty, but the column is still there.
    EXPECT_NE(t.find("1|'Blue'|'Joni Mitchell'|'LP'|'Folk'|''|1|'All I Want'|' 3:34'\n"), std::string::npos) << t;
    EXPECT_NE(t.find("3|'Mixed'|'The Beatles'|'Cassette'|'Rock'|'Gift'|1|'Help'|' 2:20'\n"), std::string::npos)
        << t;
}

TEST_F(ExportTest, EveryColumnHasANameOfItsOwn)
{
    // The four user fields' names (null: not in use) and the user columns
    // they give, in column order.
    struct Case {
        const char *names[4];
        std::vector<std::string> columns;
    } cases[] = {
        {{nullptr, nullptr, "Character Field", nullptr}, {"CHARACTER"}},
        {{"   ", "mood", nullptr, nullptr}, {"MENUFIELD1", "MOOD"}},
        // A fixed column's name, in any case and from any place in the table.
        {{"SongTitle", "album", "ARTIST ", "songtime"}, {"MENUFIELD1", "ALBUM", "CHARFIELD1", "CHARFIELD2"}},
        // Twice the same name: the second one is named by its slot.
        {{nullptr, nullptr, "Notes", "notes"}, {"NOTES", "CHARFIELD2"}},
        {{"Genre", "Genre", "Genre", "Genre"}, {"GENRE", "MENUFIELD2", "CHARFIELD1", "CHARFIELD2"}},
        // A slot's name taken by an earlier field: the digit counts on from 3.
        {{"MENUFIELD2", "Artist", nullptr, nullptr}, {"MENUFIELD2", "MENUFIELD3"}},
        {{"charfield2", "MENUFIELD3", "CHARFIELD3", "Artist"}, {"CHARFIELD2", "MENUFIELD3", "CHARFIELD3", "CHARFIELD4"}},
        {{"CHARFIELD2", "CHARFIELD3", "CHARFIELD4", ""}, {"CHARFIELD2", "CHARFIELD3", "CHARFIELD4", "CHARFIELD5"}},
        // A slot's name that an earlier column took is taken for later fields too.
        {{"Artist", "MENUFIELD1", nullptr, nullptr}, {"MENUFIELD1", "MENUFIELD2"}},
    };
    for (const Case &c : cases) {
        // Each case starts with no field in use, so a name from the case before cannot take part
        // in a clash.
        memset(&userFields, 0, sizeof userFields);
        for (int k = 0; k < 4; k++) {
            if (c.names[k] == nullptr) continue;
            strcpy(userFields.fieldName[k], c.names[k]);
            // Puts the field in use by the means its kind has; k - 2 turns the name's slot into
            // the character field's index.
            if (k < 2)
                userFields.menuChoiceCnt[k] = 1;
            else
                userFields.charFieldUsed[k - 2] = 1;
        }
        DbfColumn cols[EXPORT_COLUMN_MAX];
        int16_t n = ExportColumns(cols);
        // Four columns stand before the user fields and three after them. This is an ASSERT
        // because the indexes below are worked out from n.
        ASSERT_EQ(n, 7 + (int)c.columns.size());
        std::vector<std::string> user;
        // The user columns run from index 4 to n - 4; with two of them n is 9 and the indexes are
        // 4 and 5.
        for (int i = 4; i < n - 3; i++) user.push_back(cols[i].name);
        EXPECT_EQ(user, c.columns) << c.names[0];
        EXPECT_STREQ(cols[n - 2].name, "SONGTITLE");
    }
}

// The renamed columns must still be filled from the user fields, and the fixed columns of the same
// name from the album and the song.
TEST_F(ExportTest, UserFieldNamedLikeAFixedColumnKeepsItsValues)
{
    // The title has 35 characters. If SONGTITLE were filled through the 26 wide user column of
    // that name, it would come out cut.
    StoreAlbum("Blue", MEDIA_LP, {{"A song title longer than twenty-six", 180, "Joni Mitchell", 1}}, "Reprise",
               "Gift");
    userFields.charFieldUsed[0] = 1;
    userFields.charFieldUsed[1] = 1;
    strcpy(userFields.fieldName[2], "SongTitle");
    strcpy(userFields.fieldName[3], "Artist");
    Export("dup.dbf");
    std::string t = ReadTable("DUP.DBF");
    std::string cols = std::string(baseColumns) + "CHARFIELD1 C 26 0\nCHARFIELD2 C 26 0\n" + songColumns;
    EXPECT_EQ(t.substr(t.find('\n') + 1, cols.size()), cols);
    EXPECT_NE(t.find("1|'Blue'|'Joni Mitchell'|'LP'|'Reprise'|'Gift'|1|'A song title longer than twenty-six'|"
                     "' 3:00'"),
              std::string::npos)
        << t;
}

// Track 100 needs all three places of SONGTRACK.
TEST_F(ExportTest, HundredthTrackIsExported)
{
    std::vector<SongSpec> songs;
    static char titles[100][8];
    for (int i = 0; i < 100; i++) {
        snprintf(titles[i], sizeof titles[i], "S%03d", i + 1);
        songs.push_back({titles[i], 60, "A", (int16_t)(i + 1)});
    }
    StoreAlbum("Long", MEDIA_CD, songs);
    Export("long.dbf");
    std::vector<uint8_t> b = FileBytes("LONG.DBF");
    // Built from the iterators, so zero bytes in the header do not end the string and find sees
    // the whole file.
    std::string bytes(b.begin(), b.end());
    // In a record the fields follow each other without a separator: the track, right-aligned in
    // three places, then the title. Track 99 therefore has a blank in front.
    EXPECT_NE(bytes.find("100S100"), std::string::npos);
    EXPECT_NE(bytes.find(" 99S099"), std::string::npos);
    std::string t = ReadTable("LONG.DBF");
    EXPECT_NE(t.find("|100|'S100'|"), std::string::npos) << t.substr(0, 300);
    EXPECT_NE(t.find("|1|'S001'|"), std::string::npos);
}

// A table of an earlier export, whose SONGTRACK was two wide, is still
// offered for overwrite and then gets the three-wide column.
TEST_F(ExportTest, TableWithTheOldTrackColumnIsOfferedForOverwrite)
{
    Collection();
    // 2 is the earlier width and 3 the present one, and both may be overwritten. 4 matches neither
    // and has to be refused.
    for (int16_t width : {2, 3, 4}) {
        SCOPED_TRACE(width);
        DbfColumn cols[EXPORT_COLUMN_MAX];
        int16_t n = ExportColumns(cols);
        cols[n - 3].width = width;
        ASSERT_STREQ(cols[n - 3].name, "SONGTRACK");
        // A table with columns but no records is enough, since the decision rests on the columns.
        DbfClose(DbfCreate("OLD.DBF", cols, n));
        std::vector<uint8_t> before = FileBytes("OLD.DBF");
        screens.clear();
        // The blank closes the message for width 4; the other widths get a Y to the question.
        Export("OLD.DBF", {width == 4 ? ' ' : 'Y'});
        if (width == 4) {
            EXPECT_TRUE(Shown("The file already exists and does not have the correct fields."));
            EXPECT_EQ(FileBytes("OLD.DBF"), before);
        } else {
            EXPECT_TRUE(Shown("This file already exists.  Do you want to overwrite it?"));
            std::string t = ReadTable("OLD.DBF");
            // songColumns names SONGTRACK with width 3, so this also proves that a two wide table
            // got new columns and not just new records.
            EXPECT_NE(t.find(songColumns), std::string::npos) << t;
            EXPECT_NE(t.find("|2|'Carey'|"), std::string::npos) << t;
        }
        unlink("OLD.DBF");
    }
}

// The text is in the screen's character set, and the header says so: a
// reader given no encoding reads the sample's accented titles.
TEST_F(ExportTest, TableIsMarkedAsCodePage437)
{
    LoadMusicFile(SampleDatabasePath().c_str());
    // Without the sample loaded the export would have no titles, and the search below would fail
    // for the wrong reason.
    ASSERT_EQ(dbLoaded, 1);
    Export("sample");
    std::vector<uint8_t> b = FileBytes("SAMPLE.DBF");
    ASSERT_GT(b.size(), 29u);
    // Byte 29 of the header is the language driver; 1 stands for code page 437.
    EXPECT_EQ(b[29], 0x01);
    std::string t = ReadTable("SAMPLE.DBF");
    EXPECT_NE(t.find("'Meditation from Thaïs'"), std::string::npos) << t.substr(0, 300);
}

TEST_F(ExportTest, OverwriteRules)
{
    Collection();
    Export("t.dbf");
    std::vector<uint8_t> first = FileBytes("T.DBF");

    // Same fields: asked; N keeps the file.
    StoreAlbum("Zed", MEDIA_CD, {{"Zoo", 100, "Z", 1}});
    screens.clear();
    // Zed is in the collection by now, so any rewriting would change the bytes.
    Export("T.DBF", {'N'});
    EXPECT_TRUE(Shown("This file already exists.  Do you want to overwrite it?"));
    EXPECT_EQ(FileBytes("T.DBF"), first);

    // A field taken into use: its column is missing, the file is kept.
    userFields.charFieldUsed[0] = 1;
    strcpy(userFields.fieldName[2], "Label");
    screens.clear();
    // Here the box is a message and not a question, so one key closes it and no overwrite is
    // offered.
    Export("T.DBF", {' '});
    EXPECT_TRUE(Shown("The file already exists and does not have the correct fields."));
    EXPECT_TRUE(Shown("Please choose a new file name."));
    EXPECT_EQ(FileBytes("T.DBF"), first);

    // Back out of use: the old table has all it needs; Y replaces it.
    userFields.charFieldUsed[0] = 0;
    // The answer is taken in lower case too.
    Export("T.DBF", {'y'});
    std::string t = ReadTable("T.DBF");
    EXPECT_NE(t.find("'Zoo'"), std::string::npos);
    int entries = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path())) entries += e.exists() ? 1 : 0;
    // A working file left behind by any of the exports would make this two.
    EXPECT_EQ(entries, 1);
}

TEST_F(ExportTest, NotATableIsNeverReplaced)
{
    Collection();
    // Five bytes are shorter than a dBASE header. The name has an extension of its own, so it is
    // put in capitals but gets no ".DBF".
    PutFile("NOTES.TXT", {'h', 'e', 'l', 'l', 'o'});
    Export("notes.txt", {' '});
    EXPECT_STREQ(exportFileName, "NOTES.TXT");
    EXPECT_TRUE(Shown("The file could not be created.  Check the file name."));
    EXPECT_EQ(FileBytes("NOTES.TXT"), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));

    // The same message is expected again, and without the clear the first box would satisfy the
    // check.
    screens.clear();
    Export("no-dir/x", {' '});
    EXPECT_TRUE(Shown("The file could not be created.  Check the file name."));
}

TEST_F(ExportTest, ProgramFilesAndOtherFilesThanTablesAreNeverTargets)
{
    Collection();
    // The program's files, a table among them, by their names, another
    // spelling and links; the completed name is what counts.
    Export("music.dbf");
    // Set after the export above, which needed MUSIC.DBF to be an ordinary target. From here on it
    // is the program's music file and at the same time a table with the right columns.
    strcpy(config.musicFile, "MUSIC.DBF");
    PutFile("SAMPLE.MUS", {'S', 2});
    PutFile("spoolws.cfg", {'C', 2});
    mkdir("SUB", 0777);
    // The two links need different treatment: a symbolic link can be followed to its target, while
    // a hard link is only recognised as the same file by its identity.
    symlink("MUSIC.DBF", "LINK.DBF");
    link("spoolws.cfg", "HARD.DBF");
    const std::vector<uint8_t> music = FileBytes("MUSIC.DBF");
    alarm(10); // a blocked open ends the test instead of hanging it
    ASSERT_EQ(mkfifo("PIPE.DBF", 0666), 0);
    struct Case {
        const char *name;
        const char *message;
    } cases[] = {
        {"music", "The program uses this file.  Choose another file name."},
        {"./SUB/../music", "The program uses this file.  Choose another file name."},
        {"link", "The program uses this file.  Choose another file name."},
        {"hard", "The program uses this file.  Choose another file name."},
        {"sample.mus", "The program uses this file.  Choose another file name."},
        {"PIPE", "The file could not be created.  Check the file name."},
    };
    for (const Case &c : cases) {
        screens.clear();
        Export(c.name, {' '});
        EXPECT_TRUE(Shown(c.message)) << c.name;
        // MUSIC.DBF has matching columns and would qualify for the overwrite question, so the
        // refusal has to come first.
        EXPECT_FALSE(Shown("Do you want to overwrite it?")) << c.name;
        EXPECT_EQ(FileBytes("MUSIC.DBF"), music) << c.name;
        EXPECT_EQ(FileBytes("SAMPLE.MUS"), (std::vector<uint8_t>{'S', 2})) << c.name;
        EXPECT_EQ(FileBytes("spoolws.cfg"), (std::vector<uint8_t>{'C', 2})) << c.name;
    }
    alarm(0);
    struct stat st;
    // lstat looks at the entry itself: the FIFO must still be there and not have been replaced by
    // a regular file.
    ASSERT_EQ(lstat("PIPE.DBF", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(ExportTest, WriteFailureIsReportedAndKeepsTheOldTable)
{
    Collection();
    Export("w.dbf");
    std::vector<uint8_t> first = FileBytes("W.DBF");

    StoreAlbum("Zed", MEDIA_CD, {{"Zoo", 100, "Z", 1}});
    // Makes a write fail partway through the export, after the overwrite question has been
    // answered.
    dbfFailWriteAt = 4;
    Export("W.DBF", {'Y', ' '});
    EXPECT_TRUE(Shown("Unable to export data."));
    // The old table survives byte for byte although Y was given, so it must not be touched before
    // the new one is complete.
    EXPECT_EQ(FileBytes("W.DBF"), first);
    int entries = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path())) entries += e.exists() ? 1 : 0;
    EXPECT_EQ(entries, 1);

    // A new file that could not be written whole is removed.
    screens.clear();
    dbfFailWriteAt = 6;
    Export("n.dbf", {' '});
    EXPECT_TRUE(Shown("Unable to export data."));
    // Only the new file gets this line; in the overwrite above there was an old table to keep.
    EXPECT_TRUE(Shown("N.DBF was removed."));
    EXPECT_FALSE(std::filesystem::exists("N.DBF"));
}

TEST_F(ExportTest, DialogCompletesTheNameAndShowsItNextTime)
{
    Collection();
    std::vector<int> keys;
    for (char c : std::string("songs")) keys.push_back((uint8_t)c);
    keys.push_back(KEY_ENTER);
    ConScriptKeys(keys);
    AskExportFile();
    // Enter in the name field is enough to run the export; no further key is asked for.
    EXPECT_EQ(ConScriptLeft(), 0u);
    EXPECT_TRUE(Shown("dBase file name:"));
    EXPECT_STREQ(exportFileName, "SONGS.DBF");
    EXPECT_TRUE(std::filesystem::exists("SONGS.DBF"));

    screens.clear();
    ConScriptKeys({KEY_ESC});
    AskExportFile();
    // screens was cleared, so the name comes from the second dialog, which starts with the
    // completed form.
    EXPECT_TRUE(Shown("SONGS.DBF"));
}

TEST_F(ExportTest, TypedNameReachesTheSystemInTheLocalesSpelling)
{
    FsNameSetLocale("C.UTF-8");
    Collection();
    // 0x82 is é in code page 437, the character set in which keys and names are held.
    ConScriptKeys({'c', 'a', 'f', 0x82, KEY_ENTER});
    AskExportFile();
    EXPECT_EQ(ConScriptLeft(), 0u);
    // The name stays in the screen's character set and only the file on disk gets the UTF-8
    // spelling. Completion puts a to z in capitals and leaves the é as it is.
    EXPECT_STREQ(exportFileName, "CAF\x82.DBF");
    EXPECT_NE(ReadTable("CAFé.DBF").find("ALBUMNUM N 6 0"), std::string::npos);
    std::vector<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"CAFé.DBF"});
    screens.clear();
    ConScriptKeys({KEY_ESC});
    AskExportFile();
    EXPECT_TRUE(Shown("CAFé.DBF"));

    // A locale that cannot spell the name refuses it.
    FsNameSetLocale("C");
    screens.clear();
    // The literal is split because 2 is a hex digit and would otherwise be read as part of \x82.
    Export("caf\x82" "2", {' '});
    EXPECT_TRUE(Shown("The file could not be created.  Check the file name."));
    // Still just the file from before, so the refused name created nothing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(ExportTest, NameCompletion)
{
    struct Case {
        const char *in;
        const char *out;
        int rc;
    } cases[] = {
        {"songs", "SONGS.DBF", 0},
        {"out/table.dat", "out/TABLE.DAT", 0},
        {"dir.v2/plain", "dir.v2/PLAIN.DBF", 0},
        {"", "", -1},
        {"dir/", "dir/", -1},
    };
    for (const Case &c : cases) {
        // Completion works in place, so each case needs a writable buffer of the full size.
        char buf[EXPORT_NAME_SIZE];
        snprintf(buf, sizeof buf, "%s", c.in);
        // Only the last part of a path is changed: "out/table.dat" keeps "out/" in small letters,
        // and the dot in "dir.v2" does not count as an extension. Without a last part the result
        // is -1 and the text stays as it was.
        EXPECT_EQ(ExportCompleteName(buf, sizeof buf), c.rc);
        EXPECT_STREQ(buf, c.out);
    }
    char full[EXPORT_NAME_SIZE];
    memset(full, 'a', sizeof full - 1);
    full[sizeof full - 1] = '\0';
    full[124] = '\0'; // 124 characters: no room for the extension
    EXPECT_EQ(ExportCompleteName(full, sizeof full), -1);
    // A refused name is left unchanged, without part of an extension.
    EXPECT_EQ(strlen(full), 124u);
    full[123] = '\0'; // 123 and ".DBF" fill the buffer exactly
    EXPECT_EQ(ExportCompleteName(full, sizeof full), 0);
    EXPECT_EQ(strlen(full), 127u);
}

} // namespace
