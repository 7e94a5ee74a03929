// The music file: byte layout, round trips, damaged files and failed saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "db/dbtest.h"
#include "db/merge.h"
#include "db/recbytes.h"
#include "support/tempdir.h"

namespace {

// Builds music files independently of the writer.
struct FileSpec {
    struct Album {
        std::string title, c1, c2;
        int16_t media, m1, m2;
    };
    struct Song {
        int16_t time;
        uint16_t artist, album;
        int16_t track;
        std::string title;
    };
    uint8_t version = 2;
    uint32_t memNeeded = 0;
    std::vector<uint8_t> userFields = std::vector<uint8_t>(USER_FIELD_DEFS_SIZE, 0);
    std::vector<std::string> artists;
    std::vector<Album> albums;
    std::vector<Song> songs;

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> b;
        auto u16 = [&](uint32_t v) { b.push_back((uint8_t)v); b.push_back((uint8_t)(v >> 8)); };
        b.push_back(version);
        for (int i = 0; i < 4; i++) b.push_back((uint8_t)(memNeeded >> (8 * i)));
        b.insert(b.end(), userFields.begin(), userFields.end());
        u16((uint32_t)artists.size());
        u16((uint32_t)albums.size());
        u16((uint32_t)songs.size());
        for (const Album &a : albums) u16((uint16_t)a.media);
        for (const Album &a : albums) u16((uint16_t)a.m1);
        for (const Album &a : albums) u16((uint16_t)a.m2);
        for (const Song &s : songs) {
            u16((uint16_t)s.time);
            u16(s.artist);
            u16(s.album);
            u16((uint16_t)s.track);
        }
        std::vector<std::string> pool = artists;
        for (const Album &a : albums) pool.insert(pool.end(), {a.title, a.c1, a.c2});
        for (const Song &s : songs) pool.push_back(s.title);
        for (const std::string &t : pool) b.insert(b.end(), t.c_str(), t.c_str() + t.size() + 1);
        for (const std::string &t : pool) b.push_back((uint8_t)(t.size() + 1));
        u16((uint32_t)pool.size());
        return b;
    }
};

class MusicFile : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override
    {
        FreshDb();
        strcpy(config.musicFile, "MY.MUS");
    }

    // Loads path into the database; returns the screens seen at keys (one
    // key is scripted for a possible message box).
    std::string Load(const std::string &path)
    {
        std::string screens = ScreensAtKeys([&] { LoadMusicFile(path.c_str()); }, {13});
        ConScriptKeys({});
        while (ConScriptLeft()) {
            try { ConGetch(); } catch (ConScriptEnd &) {}
        }
        return screens;
    }

    // An album's track chain as a sorted set; "UNSORTED" when the chain's
    // tracks do not ascend (equal tracks keep the order they were added in).
    static std::string SortedTrackChain(HAlbum a)
    {
        std::vector<std::string> chain;
        int16_t last = INT16_MIN;
        for (HSong s = IGetAlbumFirstSong(a); XVerify(s); s = IGetSongNextSongOnAlbum(s)) {
            if (IGetSongTrack(s) < last) return "UNSORTED";
            last = IGetSongTrack(s);
            chain.push_back(SongTitle(s) + ":" + std::to_string(last));
        }
        std::sort(chain.begin(), chain.end());
        std::string out;
        for (const std::string &t : chain) out += t + ",";
        return out;
    }

    // The whole database as text: lists, chains, fields and definitions.
    static std::string State()
    {
        std::string out = Artists() + "|" + Albums() + "|" + Songs() + "|";
        char b1[100], b2[100];
        for (HAlbum a = albumList; XVerify(a); a = IGetAlbumNext(a))
            out += std::to_string(IGetAlbumMedia(a)) + std::to_string(IGetAlbumMenuField1(a)) +
                   std::to_string(IGetAlbumMenuField2(a)) + GetAlbumCharField1(a, b1, 100) + "/" +
                   GetAlbumCharField2(a, b2, 100) + "[" + SortedTrackChain(a) + "]";
        // An artist's chain holds its songs; a load pushes them in list order.
        for (HArtist a = artistList; XVerify(a); a = IGetArtistNext(a)) {
            std::vector<std::string> chain;
            for (HSong s = IGetArtistFirstSong(a); XVerify(s); s = IGetSongNextSongByArtist(s)) chain.push_back(SongTitle(s));
            std::sort(chain.begin(), chain.end());
            out += "{";
            for (const std::string &t : chain) out += t + ",";
            out += "}";
        }
        for (HSong s = songList; XVerify(s); s = IGetSongNext(s))
            out += std::to_string(IGetSongTime(s)) + ArtistName(IGetSongArtist(s)) + AlbumTitle(IGetSongAlbum(s));
        uint8_t uf[USER_FIELD_DEFS_SIZE];
        UserFieldsToBytes(&userFields, uf);
        return out + "|" + std::string((char *)uf, sizeof uf);
    }
};

std::vector<uint8_t> Header(uint8_t version, uint32_t memNeeded)
{
    std::vector<uint8_t> b = {version};
    for (int i = 0; i < 4; i++) b.push_back((uint8_t)(memNeeded >> (8 * i)));
    b.resize(b.size() + USER_FIELD_DEFS_SIZE, 0);
    return b;
}

void Append(std::vector<uint8_t> &b, std::initializer_list<uint8_t> bytes) { b.insert(b.end(), bytes); }

// A saved file as the test expects it. On the far heap the memory figure
// (bytes 1-4) counts every block below the heap's top at the save, so it
// follows the heap's history: there it must only cover the records.
std::vector<uint8_t> Saved(const std::vector<uint8_t> &want)
{
    std::vector<uint8_t> got = FileBytes("MY.MUS");
#ifdef SPW_CONVENTIONAL
    if (got.size() >= 5 && want.size() >= 5) {
        EXPECT_GE(RdU32(got.data() + 1), RdU32(want.data() + 1));
        std::copy(want.begin() + 1, want.begin() + 5, got.begin() + 1);
    }
#endif
    return got;
}

TEST_F(MusicFile, OneSongDatabaseIs432Bytes)
{
    StoreAlbum("Y", MEDIA_CD, {{"Z", 60, "X", 1}});
    uint32_t mem = xMemAtStart - XMemLeft();
    ASSERT_EQ(WriteMusicFile(), 1);
    std::vector<uint8_t> want = Header(2, mem);
    Append(want, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0x3C, 0, 0, 0, 0, 0, 1, 0,
                  0x58, 0, 0x59, 0, 0, 0, 0x5A, 0, 2, 2, 1, 1, 2, 5, 0});
    EXPECT_EQ(want.size(), 432u);
    EXPECT_EQ(Saved(want), want);
    EXPECT_EQ(dbChanged, 0);
    EXPECT_NE(access("spw.sw9", F_OK), 0);

    // Unchanged: nothing is written.
    unlink("MY.MUS");
    EXPECT_EQ(WriteMusicFile(), 1);
    EXPECT_NE(access("MY.MUS", F_OK), 0);

    // Load and save again: the same bytes.
    PutFile("IN.MUS", want);
    FreshDb();
    strcpy(config.musicFile, "MY.MUS");
    EXPECT_EQ(Load("IN.MUS"), "");
    EXPECT_EQ(dbLoaded, 1);
    EXPECT_EQ(State().substr(0, 6), "X|Y|Z|");
    dbChanged = 1;
    ASSERT_EQ(WriteMusicFile(), 1);
    EXPECT_EQ(Saved(want), want);
}

TEST_F(MusicFile, EmptyDatabaseIs405Bytes)
{
    dbChanged = 1;
    ASSERT_EQ(WriteMusicFile(), 1);
    std::vector<uint8_t> want = Header(2, 0);
    Append(want, {0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(FileBytes("MY.MUS"), want);

    // Its user-field block replaces the one in memory.
    want[5] = 'G';
    want[5 + 84] = 3;
    PutFile("IN.MUS", want);
    FreshDb();
    strcpy(config.musicFile, "MY.MUS");
    EXPECT_EQ(Load("IN.MUS"), "");
    EXPECT_EQ(dbLoaded, 1);
    EXPECT_STREQ(userFields.fieldName[0], "G");
    EXPECT_EQ(userFields.menuChoiceCnt[0], 3);
    dbChanged = 1;
    ASSERT_EQ(WriteMusicFile(), 1);
    EXPECT_EQ(FileBytes("MY.MUS"), want);
}

TEST_F(MusicFile, VersionByteFollowsTheHighestTrack)
{
    for (int16_t track : {60, 61}) {
        FreshDb();
        strcpy(config.musicFile, "MY.MUS");
        StoreAlbum("Y", MEDIA_CD, {{"Z", 60, "X", track}});
        ASSERT_EQ(WriteMusicFile(), 1);
        std::vector<uint8_t> bytes = FileBytes("MY.MUS");
        EXPECT_EQ(bytes[0], track > 60 ? 3 : 2);
        FreshDb();
        EXPECT_EQ(Load("MY.MUS"), "");
        ASSERT_TRUE(XVerify(songList));
        EXPECT_EQ(IGetSongTrack(songList), track);
    }
}

// A time below zero reads as unknown, and a save writes it back as read.
TEST_F(MusicFile, TimeBelowZeroIsUnknownAndSavedAsRead)
{
    ASSERT_TRUE(LoadMinusTimeFile("IN.MUS"));
    std::vector<uint8_t> in = FileBytes("IN.MUS");
    ASSERT_GT(in.size(), 426u);
    EXPECT_EQ(in[425], 0xFB); // the third song entry's time
    EXPECT_EQ(in[426], 0xFF);
    HSong known = IGetSongNext(songList), minus = IGetSongNext(known);
    ASSERT_EQ(SongTitle(minus), "Minus");
    EXPECT_EQ(IGetSongTime(minus), -5);
    EXPECT_EQ(GetSongTime(minus), 0);
    EXPECT_EQ(GetSongTime(known), 60);

    strcpy(config.musicFile, "MY.MUS");
    dbChanged = 1;
    ASSERT_EQ(WriteMusicFile(), 1);
    EXPECT_EQ(Saved(in), in);
}

// A database with every kind of content, 250 songs over chunk boundaries.
void BuildRich()
{
    strcpy(userFields.fieldName[0], "Genre");
    strcpy(userFields.fieldName[2], "Label");
    userFields.menuChoiceCnt[0] = 3;
    userFields.charFieldUsed[0] = 1;
    strcpy(userFields.menuChoice[0][2], "Folk");
    StoreAlbum("[45]", MEDIA_45, {{"Side A", 150, "Singer", 1}, {"Side B", 140, "Singer", 2}});
    std::vector<SongSpec> many;
    static std::vector<std::string> titles;
    titles.clear();
    for (int i = 0; i < 248; i++) titles.push_back(std::string(1 + i % 49, (char)('a' + i % 26)) + std::to_string(i));
    for (int i = 0; i < 248; i++)
        many.push_back({titles[i].c_str(), (int16_t)(i * 7 % 600), i % 3 ? "Choir" : "\x8e" "nsemble", (int16_t)(i % 100 + 1)});
    StoreAlbum("Anthology", MEDIA_CASSETTE, many, "Label One", std::string(25, 'n').c_str(), 3, 2);
}

TEST_F(MusicFile, SaveAndLoadKeepEverything)
{
    BuildRich();
    std::string before = State();
    ASSERT_EQ(WriteMusicFile(), 1);
    std::vector<uint8_t> first = FileBytes("MY.MUS");
    EXPECT_EQ(first[0], 3);  // track 100

    FreshDb();
    strcpy(config.musicFile, "MY.MUS");
    EXPECT_EQ(Load("MY.MUS"), "");
    EXPECT_EQ(State(), before);
    dbChanged = 1;
    ASSERT_EQ(WriteMusicFile(), 1);
    EXPECT_EQ(Saved(first), first);
}

// The conventional-memory edition keeps such texts whole instead.
#ifndef SPW_CONVENTIONAL
TEST_F(MusicFile, TextsLongerThanTheirFieldsAreCut)
{
    FileSpec f;
    f.artists = {std::string(99, 'A')};
    f.albums = {{std::string(60, 'T'), std::string(40, 'c'), "", MEDIA_LP, 1, 1}};
    f.songs = {{30, 0, 0, 1, std::string(70, 'S')}};
    PutFile("IN.MUS", f.Bytes());
    EXPECT_EQ(Load("IN.MUS"), "");
    EXPECT_EQ(ArtistName(artistList), std::string(49, 'A'));
    EXPECT_EQ(AlbumTitle(albumList), std::string(49, 'T'));
    char buf[100];
    EXPECT_EQ(std::string(GetAlbumCharField1(albumList, buf, 100)), std::string(25, 'c'));
    EXPECT_EQ(SongTitle(songList), std::string(49, 'S'));
}

#endif

TEST_F(MusicFile, AlbumsWithoutSongsLoad)
{
    FileSpec f;
    f.albums = {{"Blank Tape", "", "", MEDIA_CASSETTE, 1, 1}, {"Other", "", "", MEDIA_CD, 1, 1}};
    PutFile("IN.MUS", f.Bytes());
    EXPECT_EQ(Load("IN.MUS"), "");
    EXPECT_EQ(Albums(), "Blank Tape,Other");
    EXPECT_EQ(dbLoaded, 1);
}

TEST_F(MusicFile, DamagedFilesChangeNothing)
{
    FileSpec good;
    good.artists = {"Alpha", "Beta"};
    good.albums = {{"One", "c1", "", MEDIA_CD, 1, 1}, {"Two", "", "c2", MEDIA_LP, 1, 1}};
    good.songs = {{10, 0, 0, 1, "First"}, {20, 1, 1, 2, "Second"}, {30, 1, 0, 3, "Third"}};
    std::vector<uint8_t> ok = good.Bytes();

    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    for (size_t len = 1; len < ok.size(); len++)
        cases.push_back({"truncated at " + std::to_string(len), std::vector<uint8_t>(ok.begin(), ok.begin() + len)});
    auto patched = [&](const char *what, size_t at, std::initializer_list<uint8_t> bytes) {
        std::vector<uint8_t> b = ok;
        std::copy(bytes.begin(), bytes.end(), b.begin() + at);
        cases.push_back({what, b});
    };
    size_t counts = 397, media = 403, entries = 403 + 6 * 2, pool = entries + 8 * 3;
    size_t lengths = ok.size() - 2 - (2 + 3 * 2 + 3);
    patched("artist count too high", counts, {3, 0});
    patched("album count too high", counts + 2, {3, 0});
    patched("song count too low", counts + 4, {2, 0});
    patched("string count", ok.size() - 2, {10, 0});
    patched("huge string count", ok.size() - 2, {0xFF, 0xFF});
    patched("artist index", entries + 8 + 2, {2, 0});
    patched("album index", entries + 16 + 4, {2, 0});
    patched("negative album index", entries + 4, {0xFF, 0xFF});
    patched("zero length byte", lengths, {0});
    patched("long length byte", lengths + 1, {200});
    patched("missing terminator", pool + 5, {'!'});
    patched("menu choice count 11", 5 + 84, {11, 0});
    patched("negative menu choice count", 5 + 86, {0xFF, 0xFF});
    patched("media 0", media, {0, 0});
    patched("media 7", media + 2, {7, 0});
    {
        std::vector<uint8_t> b = ok;
        b.insert(b.begin() + (long)pool, 0);  // the pool is not where the counts put it
        cases.push_back({"extra byte before the pool", b});
    }
    {
        FileSpec f = good;
        f.songs = {{10, 0, 0, 1, "Orphan"}};
        f.artists.clear();
        cases.push_back({"song without artists", f.Bytes()});
    }

    // A database in memory that must survive every refusal.
    BuildRich();
    dbChanged = 0;
    std::string before = State();
    for (const auto &c : cases) {
        PutFile("BAD.MUS", c.second);
        std::string screens = Load("BAD.MUS");
        EXPECT_NE(screens.find("Could not read database file."), std::string::npos) << c.first;
        EXPECT_EQ(State(), before) << c.first;
    }
    PutFile("GOOD.MUS", ok);
    EXPECT_EQ(Load("GOOD.MUS"), "");
}

TEST_F(MusicFile, LoadMessages)
{
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        const char *message;
    } cases[] = {
        {"empty", {}, "Could not read database file."},
        {"version 4", {4, 0, 0}, "You need a newer version of Spoolwise to read the data file"},
        {"version 0", {0}, "You need a newer version of Spoolwise to read the data file"},
    };
    for (const Case &c : cases) {
        PutFile("X.MUS", c.bytes);
        EXPECT_NE(Load("X.MUS").find(c.message), std::string::npos) << c.what;
        EXPECT_EQ(dbLoaded, 0);
    }
    EXPECT_NE(Load("MISSING.MUS").find("Could not open database file.  Check file name."), std::string::npos);

    // Unsaved changes: the load does nothing at all.
    FileSpec f;
    f.albums = {{"A", "", "", 1, 1, 1}};
    PutFile("A.MUS", f.Bytes());
    dbChanged = 1;
    EXPECT_EQ(Load("A.MUS"), "");
    EXPECT_EQ(albumCnt, 0);
}

TEST_F(MusicFile, MemoryRefusals)
{
    FileSpec f;
    f.artists = {"A"};
    f.albums = {{"B", "", "", 1, 1, 1}};
    f.songs = {{1, 0, 0, 1, "C"}};
    const char *msg = "There is not enough memory left to load the database";

    f.memNeeded = XMemLeft();
    PutFile("F.MUS", f.Bytes());
    EXPECT_NE(Load("F.MUS").find(msg), std::string::npos);
    EXPECT_EQ(albumCnt, 0);
    EXPECT_EQ(dbLoaded, 0);

    f.memNeeded = XMemLeft() - 1;
    PutFile("F.MUS", f.Bytes());
    EXPECT_EQ(Load("F.MUS"), "");
    EXPECT_EQ(albumCnt, 1);

    // A figure that understates the records is refused as well: a store of
    // one block holds 537 records, a far heap of 64 KB about 1,300 albums
    // of these titles.
    FreshDb(64);
    FileSpec big;
    big.memNeeded = 0;
    for (int i = 0; i < 1500; i++) big.albums.push_back({"T" + std::to_string(i), "", "", 1, 1, 1});
    PutFile("BIG.MUS", big.Bytes());
    EXPECT_NE(Load("BIG.MUS").find(msg), std::string::npos);
    EXPECT_EQ(albumCnt, 0);
}

// Points $TMPDIR at a directory for the life of the object.
class ScopedTmpDir {
public:
    explicit ScopedTmpDir(const std::string &path)
    {
        const char *old = getenv("TMPDIR");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("TMPDIR", path.c_str(), 1);
    }
    ~ScopedTmpDir()
    {
        if (had_) setenv("TMPDIR", old_.c_str(), 1); else unsetenv("TMPDIR");
    }

private:
    std::string old_;
    bool had_;
};

// Runs fn in a child process and returns its result, or -1 when the child
// did not exit by itself within seconds (it is then killed).
int InChild(const std::function<int()> &fn, unsigned seconds = 10)
{
    pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        _exit(fn());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A FIFO or a device is never opened in a way that can block, never read
// as a music file and never replaced by a save.
TEST_F(MusicFile, FifoOrDeviceIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo("FIFO.MUS", 0644), 0);
    std::vector<std::string> specials = {"FIFO.MUS", "/dev/null"};
    for (const std::string &path : specials) {
        SCOPED_TRACE(path);
        EXPECT_EQ(InChild(
                      [&] {
                          bool told = Load(path).find("Could not open database file.  Check file name.") !=
                                      std::string::npos;
                          return told && dbLoaded == 0 ? 0 : 4;
                      },
                      1),
                  0);
        EXPECT_EQ(InChild(
                      [&] {
                          std::string seen = ScreensAtKeys([&] { MergeMusicFile(path.c_str()); }, {13});
                          return seen.find("Could not open database file.") != std::string::npos ? 0 : 4;
                      },
                      1),
                  0);
    }

    // A save refuses such a target (a device node of our own where one can
    // be made) and leaves it as it was.
    StoreAlbum("Y", MEDIA_CD, {{"Z", 60, "X", 1}});
    std::vector<std::string> targets = {"FIFO.MUS"};
    if (mknod("NULL.MUS", S_IFCHR | 0666, makedev(1, 3)) == 0) targets.push_back("NULL.MUS");
    for (const std::string &path : targets) {
        SCOPED_TRACE(path);
        strcpy(config.musicFile, path.c_str());
        std::string seen = ScreensAtKeys(SaveMusicWithMessage, {13});
        EXPECT_NE(seen.find("Unable to save changes to the data"), std::string::npos);
        EXPECT_NE(seen.find("Cannot replace " + path + ": Not a regular file"), std::string::npos) << seen;
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
        EXPECT_EQ(dbChanged, 1);
        EXPECT_NE(access("spw.sw9", F_OK), 0);
    }
}

// A music file in a directory the user may read but not write: the load
// keeps its scratch file in the temporary directory; a save there fails
// with its message and changes nothing.
TEST_F(MusicFile, ReadOnlyDirectoryLoadsAndRefusesTheSave)
{
    StoreAlbum("Y", MEDIA_CD, {{"Z", 60, "X", 1}});
    std::string ro = dir.path() + "/ro", scratch = dir.path() + "/scratch";
    ASSERT_EQ(mkdir(ro.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(scratch.c_str(), 0777), 0);
    ASSERT_EQ(chmod(scratch.c_str(), 0777), 0);
    strcpy(config.musicFile, (ro + "/MY.MUS").c_str());
    ASSERT_EQ(WriteMusicFile(), 1);
    std::vector<uint8_t> original = FileBytes(ro + "/MY.MUS");
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
    ScopedTmpDir tmp(scratch);
    FreshDb();

    auto emptyDir = [](const std::string &path) {
        return std::filesystem::is_empty(path);
    };
    int got = InChild([&] {
        // Root writes anywhere: the check runs as an ordinary user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 9;
        if (chdir(ro.c_str()) != 0) return 8;
        strcpy(config.musicFile, "MY.MUS");
        if (Load("MY.MUS") != "" || dbLoaded != 1 || Songs() != "Z") return 4;
        if (!emptyDir(scratch)) return 5;
        StoreAlbum("W", MEDIA_CD, {{"V", 60, "U", 1}});
        std::string seen = ScreensAtKeys(SaveMusicWithMessage, {13});
        if (seen.find("Unable to save changes to the data") == std::string::npos || dbChanged != 1) return 6;
        if (FileBytes("MY.MUS") != original || access("spw.sw9", F_OK) == 0 || !emptyDir(scratch)) return 7;
        return 0;
    });
    EXPECT_EQ(got, 0);
    chmod(ro.c_str(), 0755);
}

#ifdef SPW_CONVENTIONAL
// Names of the string pool's scratch files in the current directory.
int ScratchFilesHere()
{
    int n = 0;
    for (const auto &e : std::filesystem::directory_iterator("."))
        n += e.path().filename().string().rfind("SPW", 0) == 0;
    return n;
}

// Records sized by their texts on a tight far heap: every file loads whole
// or is refused before anything changes; none stops the program halfway.
TEST_F(MusicFile, LongTextsOnATightHeapLoadWholeOrAreRefused)
{
    const char *msg = "There is not enough memory left to load the database";
    auto file = [](int songs) {
        FileSpec f;
        f.artists = {"A"};
        f.albums = {{"B", "", "", 1, 1, 1}};
        for (int i = 0; i < songs; i++) f.songs.push_back({1, 0, 0, (int16_t)(i + 1), std::string(99, 's')});
        return f.Bytes();
    };
    PutFile("LONG.MUS", file(448));
    EXPECT_EQ(InChild([&] {
                  FreshDb(64);
                  std::string before = State();
                  uint32_t left = XMemLeft();
                  bool refused = Load("LONG.MUS").find(msg) != std::string::npos;
                  return !refused ? 4 : State() != before ? 5 : XMemLeft() != left ? 6 : ScratchFilesHere() ? 7 : 0;
              }),
              0);

    // 0: loaded whole, 1: refused, else a fault.
    int loaded = 0, refused = 0;
    for (int songs = 200; songs <= 448; songs += 8) {
        PutFile("LONG.MUS", file(songs));
        int got = InChild([&] {
            FreshDb(64);
            bool no = Load("LONG.MUS").find(msg) != std::string::npos;
            bool whole = dbLoaded == 1 && songCnt == songs && SongTitle(songList) == std::string(99, 's');
            return no == whole ? 4 : ScratchFilesHere() ? 5 : whole ? 0 : 1;
        });
        EXPECT_TRUE(got == 0 || got == 1) << songs << " songs: " << got;
        loaded += got == 0;
        refused += got == 1;
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}
#endif

TEST_F(MusicFile, TempPath)
{
    struct Case {
        const char *music, *temp;
    } cases[] = {
        {"C:\\MUSIC\\MY.MUS", "C:\\MUSIC\\spw.sw9"},
        {"MY.MUS", "spw.sw9"},
        {"A:MY.MUS", "A:spw.sw9"},
        {"/home/u/tapes/my.mus", "/home/u/tapes/spw.sw9"},
        {"dir/sub\\x.mus", "dir/sub\\spw.sw9"},
    };
    for (const Case &c : cases) {
        char out[100];
        ASSERT_EQ(MusicTempPath(c.music, out, sizeof out), 1);
        EXPECT_STREQ(out, c.temp);
    }
    char small[8];
    EXPECT_EQ(MusicTempPath("dir/x", small, sizeof small), 0);
}

// The music file as it was, dbChanged still set, no temporary file left.
#define EXPECT_SAVE_FAILED_CLEANLY(original)                   \
    do {                                                       \
        EXPECT_EQ(FileBytes("MY.MUS"), original);              \
        EXPECT_EQ(dbChanged, 1);                               \
        EXPECT_NE(access("spw.sw9", F_OK), 0);                 \
    } while (0)

TEST_F(MusicFile, EveryFailedStepLeavesTheMusicFileWhole)
{
    BuildRich();
    ASSERT_EQ(WriteMusicFile(), 1);
    std::vector<uint8_t> original = FileBytes("MY.MUS");
    StoreAlbum("Added", MEDIA_DAT, {{"New", 5, "Newcomer", 61}});  // version 3: no rewrite
    int failures = 0;
    for (int step = 1;; step++) {
        dbIoStepCnt = 0;
        dbIoFaultAt = step;
        int saved = WriteMusicFile();
        dbIoFaultAt = 0;
        if (saved) break;
        failures++;
        EXPECT_SAVE_FAILED_CLEANLY(original);
        ASSERT_LT(step, 1000);
    }
    EXPECT_GT(failures, 10);
    EXPECT_EQ(dbChanged, 0);
    EXPECT_NE(FileBytes("MY.MUS"), original);

    // The rewrite of the version byte is checked too.
    DeleteAlbum(albumList);  // "Added"
    DeleteAlbum(albumList);  // "Anthology": no track above 60 is left
    original = FileBytes("MY.MUS");
    bool sawRewrite = false;
    for (int step = 1;; step++) {
        dbIoStepCnt = 0;
        dbIoFaultAt = step;
        int saved = WriteMusicFile();
        dbIoFaultAt = 0;
        if (saved) break;
        EXPECT_SAVE_FAILED_CLEANLY(original);
        sawRewrite = true;
    }
    EXPECT_TRUE(sawRewrite);
    EXPECT_EQ(FileBytes("MY.MUS")[0], 2);
}

TEST_F(MusicFile, TemporaryFileIsNeverFollowed)
{
    StoreAlbum("Y", MEDIA_CD, {{"Z", 60, "X", 1}});
    PutFile("victim", {1, 2, 3});
    ASSERT_EQ(symlink("victim", "spw.sw9"), 0);
    EXPECT_EQ(WriteMusicFile(), 1);
    EXPECT_EQ(FileBytes("victim"), std::vector<uint8_t>({1, 2, 3}));
    EXPECT_EQ(FileBytes("MY.MUS").size(), 432u);

    // A directory in the way: the save fails, the music file stays.
    dbChanged = 1;
    std::vector<uint8_t> original = FileBytes("MY.MUS");
    ASSERT_EQ(mkdir("spw.sw9", 0700), 0);
    EXPECT_EQ(WriteMusicFile(), 0);
    EXPECT_EQ(FileBytes("MY.MUS"), original);
    EXPECT_EQ(dbChanged, 1);
    rmdir("spw.sw9");
}

TEST_F(MusicFile, SaveWithMessageReportsAFailure)
{
    StoreAlbum("Y", MEDIA_CD, {{"Z", 60, "X", 1}});
    strcpy(config.musicFile, "no/such/dir/MY.MUS");
    std::string before = ConSnapshotText();
    std::string screens = ScreensAtKeys(SaveMusicWithMessage, {13});
    EXPECT_NE(screens.find("Unable to save changes to the data"), std::string::npos);
    EXPECT_EQ(ConSnapshotText(), before);
    EXPECT_EQ(dbChanged, 1);

    strcpy(config.musicFile, "MY.MUS");
    screens = ScreensAtKeys(SaveMusicWithMessage, {});
    EXPECT_EQ(screens, "");
    EXPECT_EQ(FileBytes("MY.MUS").size(), 432u);
}

TEST_F(MusicFile, NoRoomForThePoolsDiskArray)
{
    // The current directory is gone and $TMPDIR names no directory: the
    // pool's temporary file cannot be made.
    StoreAlbum("Y", MEDIA_CD, {{"Z", 60, "X", 1}});
    ASSERT_EQ(WriteMusicFile(), 1);
    std::string music = dir.path() + "/MY.MUS";
    ScopedTmpDir noTmp(dir.path() + "/none");
    strcpy(config.musicFile, music.c_str());
    std::vector<uint8_t> original = FileBytes(music);
    dbChanged = 1;
    ASSERT_EQ(mkdir("gone", 0700), 0);
    ASSERT_EQ(chdir("gone"), 0);
    ASSERT_EQ(rmdir((dir.path() + "/gone").c_str()), 0);
    EXPECT_EQ(WriteMusicFile(), 0);
    EXPECT_EQ(FileBytes(music), original);
    EXPECT_EQ(dbChanged, 1);
    EXPECT_NE(access((dir.path() + "/spw.sw9").c_str(), F_OK), 0);

    dbChanged = 0;
    std::string before = State();
    EXPECT_NE(Load(music).find("Could not read database file."), std::string::npos);
    EXPECT_EQ(State(), before);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

TEST_F(MusicFile, SaveRefusesMoreStringsThanThePoolCounts)
{
    // 21,845 albums hold 65,535 strings, the most a pool can count.
    FileSpec f;
    for (int i = 0; i < 21845; i++) f.albums.push_back({"", "", "", 1, 1, 1});
    PutFile("FULL.MUS", f.Bytes());
    EXPECT_EQ(Load("FULL.MUS"), "");
    ASSERT_EQ(albumCnt, 21845);
    dbChanged = 1;
    ASSERT_EQ(WriteMusicFile(), 1);
    std::vector<uint8_t> original = FileBytes("MY.MUS");
    AddArtist("One Too Many");
    EXPECT_EQ(WriteMusicFile(), 0);
    EXPECT_SAVE_FAILED_CLEANLY(original);
}

} // namespace
