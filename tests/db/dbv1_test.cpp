// Version-1 music files: reading, damaged files refused, the repair of
// repeated tracks with its report, and where the repair is saved.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "db/dbtest.h"
#include "db/dbv1.h"
#include "db/dbv1_file.h"
#include "support/tempdir.h"

namespace {

// Builds version-1 files with V1Spec, loads them with LoadMusicFile and compares the lists, the
// screens, the report and the files left on disk. Each test starts with an empty database in its
// own TempDir and with MY.MUS as the configured music file; tests in which a repair is to be saved
// configure the loaded file instead. Load() scripts the keys for the expected boxes and fails the
// test when there are more or fewer boxes than keys.
class V1Read : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override
    {
        FreshDb();
        // FreshDb restores the default configuration, so the name must be set after it. Tests that
        // call FreshDb again and depend on the name set it again.
        strcpy(config.musicFile, "MY.MUS");
    }

    // Loads path with keys for the boxes; returns the screens seen at keys.
    std::string Load(const std::string &path, std::vector<int> keys = {13})
    {
        std::string screens;
        try {
            screens = ScreensAtKeys([&] { LoadMusicFile(path.c_str()); }, keys);
        } catch (ConScriptEnd &) {
            // The exception leaves ScreensAtKeys before it removes its observer, so that is done
            // here. The returned text then stays empty.
            ConSetKeyObserver(nullptr);
            ADD_FAILURE() << "more boxes than keys";
        }
        EXPECT_EQ(ConScriptLeft(), 0u) << "fewer boxes than keys";
        ConScriptKeys({});
        return screens;
    }

    static std::string FileText(const char *path)
    {
        std::vector<uint8_t> b = FileBytes(path);
        return std::string(b.begin(), b.end());
    }
};

// The text names OLD.MUS, so tests that compare the whole report must load the file under that
// name.
const std::string REPORT_HEAD = "\nThe music file OLD.MUS was corrupted due to a bug in a\n"
                                "previous version of Spoolwise.  It has been fixed, but\n"
                                "some data has been lost:\n\n";

TEST_F(V1Read, OneSongFileLoadsWithDefaultsForTheMissingFields)
{
    V1Spec v1{{"X"}, {{MEDIA_CD, "Y"}}, {{60, 0, 0, 1, "Z"}}};
    // Written out by hand, so that V1Spec is checked as well: version 1, artist count 1 in two
    // bytes, then length 2, "X" and its zero. The 0x3C, 0 in the second row is the song's time of
    // 60 seconds.
    std::vector<uint8_t> want = {1, 1, 0, 2, 0x58, 0, 1, 0, 1, 0, 2, 0x59, 0,
                                 1, 0, 0x3C, 0, 0, 0, 0, 0, 1, 0, 2, 0x5A, 0};
    ASSERT_EQ(v1.Bytes(), want);
    PutFile("OLD.MUS", want);
    // Version 1 stores no user fields. These are set before the load to show that it leaves them
    // as they were.
    strcpy(userFields.fieldName[0], "Mood");
    userFields.menuChoiceCnt[0] = 2;

    EXPECT_EQ(Load("OLD.MUS", {}), "");
    EXPECT_EQ(dbLoaded, 1);
    EXPECT_EQ(dbChanged, 0);
    EXPECT_EQ(Artists() + "|" + Albums() + "|" + Songs(), "X|Y|Z");
    HAlbum y = albumList;
    char b1[100], b2[100];
    EXPECT_EQ(IGetAlbumMedia(y), MEDIA_CD);
    // The file has no menu or character fields for an album, so the loader has to supply 1 and
    // empty texts.
    EXPECT_EQ(IGetAlbumMenuField1(y), 1);
    EXPECT_EQ(IGetAlbumMenuField2(y), 1);
    EXPECT_STREQ(GetAlbumCharField1(y, b1, 100), "");
    EXPECT_STREQ(GetAlbumCharField2(y, b2, 100), "");
    EXPECT_EQ(IGetSongTime(songList), 60);
    EXPECT_EQ(IGetSongArtist(songList).h, artistList.h);
    EXPECT_EQ(TrackChain(y), "Z:1");
    EXPECT_EQ(ArtistChain(artistList), "Z");
    EXPECT_STREQ(userFields.fieldName[0], "Mood");
    EXPECT_EQ(userFields.menuChoiceCnt[0], 2);
    EXPECT_NE(access(V1_REPORT_FILE, F_OK), 0);
}

TEST_F(V1Read, ChainsAndOrderOfALargerFile)
{
    // The songs stand in title order but their tracks do not, so the track chains must be sorted
    // during the load: Arrival gets track 2 before track 1.
    V1Spec v1{{"Abba", "Queen"},
                {{MEDIA_LP, "Arrival"}, {MEDIA_CASSETTE, "Jazz"}},
                {{100, 0, 0, 2, "Dancing Queen"}, {200, 1, 1, 3, "Fat Bottomed Girls"},
                 {300, 0, 0, 1, "Money"}, {400, 1, 1, 1, "Mustapha"}}};
    PutFile("OLD.MUS", v1.Bytes());
    EXPECT_EQ(Load("OLD.MUS", {}), "");
    EXPECT_EQ(Songs(), "Dancing Queen,Fat Bottomed Girls,Money,Mustapha");
    EXPECT_EQ(TrackChain(albumList), "Money:1,Dancing Queen:2");
    EXPECT_EQ(TrackChain(IGetAlbumNext(albumList)), "Mustapha:1,Fat Bottomed Girls:3");
    // The artist chain runs against the file order, as each song joins it at the front: Dancing
    // Queen is read first and ends up last.
    EXPECT_EQ(ArtistChain(artistList), "Money,Dancing Queen");
    EXPECT_EQ(IGetAlbumMedia(IGetAlbumNext(albumList)), MEDIA_CASSETTE);
}

TEST_F(V1Read, TextsAreCutToTheirFields)
{
    // Both long texts exceed the 49 characters that are kept. The empty artist name is valid and
    // sorts first, which is why the long name is looked up as the second artist.
    std::string longName(120, 'n');
    V1Spec v1{{"", longName}, {{MEDIA_CD, std::string(200, 't')}}, {{1, 0, 0, 1, "a"}, {2, 1, 0, 2, "b"}}};
    std::vector<uint8_t> b = v1.Bytes();
    // The last title's length byte leaves out its zero.
    b.back() = 'c';
    PutFile("OLD.MUS", b);
    EXPECT_EQ(Load("OLD.MUS", {}), "");
    EXPECT_EQ(ArtistName(IGetArtistNext(artistList)), std::string(49, 'n'));
    EXPECT_EQ(ArtistName(artistList), "");
    EXPECT_EQ(AlbumTitle(albumList), std::string(49, 't'));
    EXPECT_EQ(Songs(), "a,bc");

    FreshDb();
    V1Spec zero{{"A\0B"}, {{MEDIA_CD, "T"}}, {{1, 0, 0, 1, "s"}}};
    // Built from a plain literal, the string would end at the zero and hold just "A". The explicit
    // length 3 keeps all three bytes in the file, and the loaded name must end at the first zero.
    zero.artists[0] = std::string("A\0B", 3);
    PutFile("OLD.MUS", zero.Bytes());
    EXPECT_EQ(Load("OLD.MUS", {}), "");
    EXPECT_EQ(ArtistName(artistList), "A");
}

TEST_F(V1Read, DamagedFileIsRefusedAndChangesNothing)
{
    V1Spec good{{"A", "B"}, {{MEDIA_CD, "T"}, {MEDIA_45, "U"}}, {{1, 0, 0, 1, "s"}, {2, 1, 1, 1, "t"}}};
    std::vector<uint8_t> bytes = good.Bytes();

    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    // The good file has 45 bytes, so this gives cuts to 1 up to 44 bytes. The version byte is kept
    // in each, and the longest cut lacks just the final zero.
    for (size_t n = 1; n < bytes.size(); n++)
        cases.push_back({"cut to " + std::to_string(n), std::vector<uint8_t>(bytes.begin(), bytes.begin() + n)});
    // Applies one change to a copy of the good file, so each case has a single defect.
    auto with = [&](auto change) { V1Spec s = good; change(s); return s.Bytes(); };
    // With two artists the valid indexes are 0 and 1, so 2 is the first one out of range. The
    // album index below is tested at the same limit.
    cases.push_back({"artist index", with([](V1Spec &s) { s.songs[1].artist = 2; })});
    cases.push_back({"album index", with([](V1Spec &s) { s.songs[0].album = 2; })});
    cases.push_back({"huge album index", with([](V1Spec &s) { s.songs[0].album = 0xFFFF; })});
    cases.push_back({"media 0", with([](V1Spec &s) { s.albums[0].media = 0; })});
    cases.push_back({"media 7", with([](V1Spec &s) { s.albums[1].media = 7; })});
    cases.push_back({"songs without artists", with([](V1Spec &s) { s.artists.clear(); })});

    for (const auto &[name, file] : cases) {
        SCOPED_TRACE(name);
        FreshDb();
        strcpy(config.musicFile, "MY.MUS");
        StoreAlbum("Kept", MEDIA_CD, {{"Song", 5, "Artist", 1}});
        // StoreAlbum sets dbChanged. Clearing it lets the check below show that the refused load
        // did not set it.
        dbChanged = 0;
        PutFile("BAD.MUS", file);
        std::string seen = Load("BAD.MUS");
        EXPECT_NE(seen.find("Could not read database file."), std::string::npos);
        EXPECT_EQ(Artists() + "|" + Albums() + "|" + Songs(), "Artist|Kept|Song");
        EXPECT_EQ(dbLoaded, 0);
        EXPECT_EQ(dbChanged, 0);
    }
}

TEST_F(V1Read, EmptyCountsGiveAnEmptyDatabase)
{
    // An empty V1Spec gives seven bytes: the version and three zero counts. That is a valid file,
    // so the load counts as done although all three lists are empty.
    PutFile("OLD.MUS", V1Spec{}.Bytes());
    EXPECT_EQ(Load("OLD.MUS", {}), "");
    EXPECT_EQ(dbLoaded, 1);
    EXPECT_EQ(Artists() + "|" + Albums() + "|" + Songs(), "||");
}

// Three albums, the first and the last damaged; Solo's only song is on the
// first, Duo has songs on a damaged and a sound album.
V1Spec DamagedSpec()
{
    // The numbers of a song are time, artist, album and track. Alpha gets tracks 3, 3 and 5, Gamma
    // gets 1 and 1, and Beta the sound 1 and 2. Solo has only a1, so losing Alpha must remove Solo
    // too, while Duo keeps b1 and b2.
    return V1Spec{{"Duo", "Solo"},
                  {{MEDIA_CD, "Alpha"}, {MEDIA_LP, "Beta"}, {MEDIA_CD, "Gamma"}},
                  {{10, 1, 0, 3, "a1"}, {11, 0, 1, 1, "b1"}, {12, 0, 0, 3, "a2"}, {13, 0, 2, 1, "g1"},
                   {14, 0, 1, 2, "b2"}, {15, 0, 2, 1, "g2"}, {16, 0, 0, 5, "a3"}}};
}

TEST_F(V1Read, RepeatedTracksLoseTheirAlbumsReportedAndSaved)
{
    // The repair is written back only when the loaded file is also the configured one, so both
    // names must match here.
    strcpy(config.musicFile, "OLD.MUS");
    PutFile("OLD.MUS", DamagedSpec().Bytes());
    PutFile(V1_REPORT_FILE, std::vector<uint8_t>{'o', 'l', 'd', '\n'});

    std::string seen = Load("OLD.MUS");
    EXPECT_NE(seen.find("Your music file was corrupt.  It has been fixed."), std::string::npos);
    EXPECT_NE(seen.find("See the file MUSERROR.TXT for details."), std::string::npos);
    EXPECT_EQ(FileText(V1_REPORT_FILE), "old\n" + REPORT_HEAD +
                                            "All albums with the title \"Alpha\" have been lost.\n"
                                            "All albums with the title \"Gamma\" have been lost.\n");
    EXPECT_EQ(Artists() + "|" + Albums() + "|" + Songs(), "Duo|Beta|b1,b2");
    EXPECT_EQ(TrackChain(albumList), "b1:1,b2:2");
    EXPECT_EQ(ArtistChain(artistList), "b2,b1");
    EXPECT_EQ(dbLoaded, 1);

    // Saved over the damaged file as version 2, which loads the same.
    EXPECT_EQ(dbChanged, 0);
    // The first byte is the version, so 2 shows that the file was rewritten.
    EXPECT_EQ(FileBytes("OLD.MUS")[0], 2);
    FreshDb();
    strcpy(config.musicFile, "OLD.MUS");
    EXPECT_EQ(Load("OLD.MUS", {}), "");
    EXPECT_EQ(Artists() + "|" + Albums() + "|" + Songs(), "Duo|Beta|b1,b2");

    // A second repair appends a second report.
    std::string first = FileText(V1_REPORT_FILE);
    PutFile("OLD.MUS", DamagedSpec().Bytes());
    FreshDb();
    strcpy(config.musicFile, "OLD.MUS");
    Load("OLD.MUS");
    // substr(4) drops the four bytes of "old\n" from the first text, which leaves exactly one
    // report to be expected a second time.
    EXPECT_EQ(FileText(V1_REPORT_FILE), first + first.substr(4));
}

TEST_F(V1Read, RepeatOnTheFirstTrackIsFound)
{
    strcpy(config.musicFile, "OLD.MUS");
    // One holds x and z, both on track 1, with a song of Two between them in the file. The repeat
    // therefore sits at the very start of the track chain, where a check that begins at the second
    // song would miss it.
    V1Spec v1{{"A"}, {{MEDIA_CD, "One"}, {MEDIA_CD, "Two"}}, {{1, 0, 0, 1, "x"}, {2, 0, 1, 1, "y"}, {3, 0, 0, 1, "z"}}};
    PutFile("OLD.MUS", v1.Bytes());
    Load("OLD.MUS");
    EXPECT_EQ(Artists() + "|" + Albums() + "|" + Songs(), "A|Two|y");
    EXPECT_EQ(FileText(V1_REPORT_FILE), REPORT_HEAD + "All albums with the title \"One\" have been lost.\n");
}

TEST_F(V1Read, RepairOfAnotherFileStaysInMemory)
{
    // The configured music file holds other data and must keep it.
    PutFile("MY.MUS", std::vector<uint8_t>{9, 9, 9});
    PutFile("OLD.MUS", DamagedSpec().Bytes());
    std::string seen = Load("OLD.MUS");
    EXPECT_NE(seen.find("Your music file was corrupt."), std::string::npos);
    EXPECT_EQ(FileBytes("MY.MUS"), (std::vector<uint8_t>{9, 9, 9}));
    // The loaded file is not the configured one, so neither of the two is written and the repair
    // exists only in memory.
    EXPECT_EQ(FileBytes("OLD.MUS"), DamagedSpec().Bytes());
    EXPECT_EQ(Albums(), "Beta");
    EXPECT_EQ(dbChanged, 1) << "the repair is still to be saved";
}

TEST_F(V1Read, UnwritableReportIsToldAndTheRepairStillMade)
{
    strcpy(config.musicFile, "OLD.MUS");
    // A directory with the report's name makes opening it for writing fail, whatever rights the
    // user has.
    ASSERT_EQ(mkdir(V1_REPORT_FILE, 0755), 0);
    PutFile("OLD.MUS", DamagedSpec().Bytes());
    std::string seen = Load("OLD.MUS");
    EXPECT_NE(seen.find("The file MUSERROR.TXT could not be written."), std::string::npos);
    EXPECT_EQ(Albums(), "Beta");
    EXPECT_EQ(FileBytes("OLD.MUS")[0], 2);
}

TEST_F(V1Read, RepairWhoseSaveFailsIsNotReportedFixed)
{
    strcpy(config.musicFile, "OLD.MUS");
    PutFile("OLD.MUS", DamagedSpec().Bytes());
    ASSERT_EQ(mkdir("spw.sw9", 0755), 0);  // the save's temporary file cannot be made
    std::string seen = Load("OLD.MUS");
    // The screen must not claim success: the damaged bytes are still on disk, as the last check of
    // this test confirms.
    EXPECT_EQ(seen.find("It has been fixed."), std::string::npos);
    EXPECT_NE(seen.find("Your music file was corrupt.  It has been repaired in memory"), std::string::npos);
    EXPECT_NE(seen.find("but could not be saved.  See the file MUSERROR.TXT for details."), std::string::npos);
    EXPECT_EQ(Albums(), "Beta");
    EXPECT_EQ(dbChanged, 1) << "Quit still asks";
    EXPECT_EQ(FileBytes("OLD.MUS"), DamagedSpec().Bytes());
}

TEST_F(V1Read, MemoryQuestionForABigFile)
{
    FreshDb(64);
    V1Spec v1{{std::string(250, 'a')}, {{MEDIA_CD, "T"}}, {{1, 0, 0, 1, "s"}}};
    for (int i = 0; i < 24; i++) v1.artists.push_back(std::string(250, (char)('b' + i)));
    std::vector<uint8_t> bytes = v1.Bytes();
    // Makes sure the file is big enough for the question to appear. 25 names of 252 bytes and 23
    // other bytes make 6323, and 6323 * 6 + 32767 is 70705, above the 65536 bytes of a 64 KB
    // store.
    ASSERT_GE(bytes.size() * 6 + 32767, XMemLeft());
    PutFile("BIG.MUS", bytes);

    // Answering N must stop the load before any record is made. The same file is then loaded with
    // Y.
    std::string seen = Load("BIG.MUS", {'n'});
    EXPECT_NE(seen.find("a crash.  Do you want to continue?"), std::string::npos);
    EXPECT_EQ(dbLoaded, 0);
    EXPECT_EQ(artistCnt, 0);

    Load("BIG.MUS", {'y'});
    EXPECT_EQ(dbLoaded, 1);
    EXPECT_EQ(Albums() + "|" + Songs(), "T|s");
    EXPECT_EQ(artistCnt, 1) << "artists without songs are purged";
}

TEST_F(V1Read, FileBeyondTheRecordStoreIsRefused)
{
    FreshDb(64);
    V1Spec v1{{"A"}, {{MEDIA_CD, "T"}}, {}};
    // The tracks run from 0 to 599 without a repeat, so the repair plays no part and only the
    // number of records matters.
    for (int i = 0; i < 600; i++) v1.songs.push_back({1, 0, 0, (int16_t)i, "s"});
    PutFile("BIG.MUS", v1.Bytes());
    // Y accepts the memory question and Enter closes the refusal. Load() also checks that exactly
    // these two boxes come.
    std::string seen = Load("BIG.MUS", {'y', 13});
    EXPECT_NE(seen.find("There is not enough memory left to load the database"), std::string::npos);
    // The sum is zero only if no record of a partly loaded file remains.
    EXPECT_EQ(artistCnt + albumCnt + songCnt, 0);
    EXPECT_EQ(dbLoaded, 0);
}

// Full-width titles, as many songs as items of the largest record would
// seem to leave room for: the file either loads whole or is refused, and
// never runs the record store dry halfway.
TEST_F(V1Read, FileAtTheStoresLimitLoadsWholeOrIsRefused)
{
    FreshDb(64);
    // Two items are set aside for the one artist and the one album, and the rest are counted as
    // songs.
    uint32_t n = XMemLeft() / ALBUM_RECORD_SIZE - 2;
    V1Spec v1{{"A"}, {{MEDIA_CD, "T"}}, {}};
    // The tracks start at 1 and differ, so no repair removes songs and songCnt can be compared
    // with n.
    for (uint32_t i = 0; i < n; i++) v1.songs.push_back({1, 0, 0, (int16_t)(i + 1), std::string(49, 's')});
    PutFile("BIG.MUS", v1.Bytes());
    // Runs in a child process, because running out of records could end the program. Exit code 0
    // means a proper outcome, 4 that a box asked for more keys than scripted, and 5 that the file
    // was neither or both loaded and refused. The keys are scripted here without Load(), which
    // would count an unused key as a failure when the file loads whole.
    EXPECT_EXIT(
        {
            std::string seen;
            try {
                seen = ScreensAtKeys([] { LoadMusicFile("BIG.MUS"); }, {'y', 13});
            } catch (ConScriptEnd &) {
                _exit(4);
            }
            bool refused = seen.find("There is not enough memory left to load the database") != std::string::npos;
            bool whole = dbLoaded == 1 && songCnt == n;
            _exit(refused != whole ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
