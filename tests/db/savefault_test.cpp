// Saves under injected file faults and signals, and saves through links.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "db/dbtest.h"
#include "platform/filesave.h"
#include "support/tempdir.h"

namespace {

// The seam: the nth call of one step fails with err, or raises sig.
struct Injection {
    FileStep step = FILE_STEP_CNT;
    int nth = 0, err = 0, sig = 0;
    int seen[FILE_STEP_CNT] = {};
} inject;

int Inject(FileStep step)
{
    if (++inject.seen[step] != inject.nth || step != inject.step) return 0;
    if (inject.sig) raise(inject.sig);
    return inject.err;
}

void Arm(FileStep step, int nth, int err, int sig = 0)
{
    inject = Injection{};
    inject.step = step;
    inject.nth = nth;
    inject.err = err;
    inject.sig = sig;
    fileFault = Inject;
}

// The memory figure (bytes 1-4) follows the store's history, so files are
// compared without it.
std::vector<uint8_t> Body(std::vector<uint8_t> b)
{
    if (b.size() >= 5) std::fill(b.begin() + 1, b.begin() + 5, 0);
    return b;
}

class SaveFault : public ::testing::Test {
protected:
    TempDir dir;
    std::vector<uint8_t> oldFile, newBody;

    // A saved collection of some 40 KB (several buffer loads), then one
    // change; newBody is what the changed collection saves as.
    void SetUp() override
    {
        FreshDb();
        static std::vector<std::string> titles;
        titles.clear();
        for (int i = 0; i < 1200; i++) titles.push_back("Song title number " + std::to_string(i) + " of many");
        std::vector<SongSpec> songs;
        for (int a = 0; a < 30; a++) {
            songs.clear();
            for (int i = 0; i < 40; i++)
                songs.push_back({titles[a * 40 + i].c_str(), (int16_t)(100 + i), a % 2 ? "Odd" : "Even", (int16_t)(i + 1)});
            StoreAlbum(("Album " + std::to_string(a)).c_str(), MEDIA_CD, songs);
        }
        strcpy(config.musicFile, "MY.MUS");
        ASSERT_EQ(WriteMusicFile(), 1);
        oldFile = FileBytes("MY.MUS");
        StoreAlbum("Added", MEDIA_DAT, {{"New", 5, "Newcomer", 1}});
        strcpy(config.musicFile, "REF.MUS");
        ASSERT_EQ(WriteMusicFile(), 1);
        newBody = Body(FileBytes("REF.MUS"));
        unlink("REF.MUS");
        strcpy(config.musicFile, "MY.MUS");
        dbChanged = 1;
    }
    void TearDown() override { fileFault = nullptr; }
};

// Every step of a save counted on a clean run.
TEST_F(SaveFault, EveryStepIsSeen)
{
    Arm(FILE_STEP_CNT, 0, 0);
    strcpy(config.musicFile, "REF.MUS");
    ASSERT_EQ(WriteMusicFile(), 1);
    EXPECT_GE(inject.seen[FILE_STEP_WRITE], 4);
    EXPECT_EQ(inject.seen[FILE_STEP_FLUSH], 1);  // the version byte 2 after the seek back
    for (FileStep s : {FILE_STEP_CREATE, FILE_STEP_SEEK, FILE_STEP_SYNC, FILE_STEP_CLOSE, FILE_STEP_RENAME,
                       FILE_STEP_DIR_SYNC})
        EXPECT_EQ(inject.seen[s], 1) << s;
}

TEST_F(SaveFault, EveryFailedStepKeepsTheMusicFileAndSaysWhatFailed)
{
    Arm(FILE_STEP_CNT, 0, 0);
    strcpy(config.musicFile, "REF.MUS");
    ASSERT_EQ(WriteMusicFile(), 1);
    unlink("REF.MUS");
    strcpy(config.musicFile, "MY.MUS");
    int writes = inject.seen[FILE_STEP_WRITE];

    struct Case {
        FileStep step;
        int nth;
        const char *what;
    };
    std::vector<Case> cases = {{FILE_STEP_CREATE, 1, "Cannot create spw.sw9"},
                               {FILE_STEP_FLUSH, 1, "Cannot write spw.sw9"},
                               {FILE_STEP_SEEK, 1, "Cannot seek in spw.sw9"},
                               {FILE_STEP_SYNC, 1, "Cannot sync spw.sw9"},
                               {FILE_STEP_CLOSE, 1, "Cannot close spw.sw9"},
                               {FILE_STEP_RENAME, 1, "Cannot rename spw.sw9 to MY.MUS"},
                               {FILE_STEP_DIR_SYNC, 1, "Cannot sync the directory of MY.MUS"}};
    for (int k = 1; k <= writes; k++) cases.push_back({FILE_STEP_WRITE, k, "Cannot write spw.sw9"});

    for (int err : {ENOSPC, EIO}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " #" + std::to_string(c.nth) + " " + strerror(err));
            dbChanged = 1;
            Arm(c.step, c.nth, err);
            std::string screens = ScreensAtKeys(SaveMusicWithMessage, {13});
            fileFault = nullptr;
            EXPECT_NE(screens.find("Unable to save changes to the data"), std::string::npos);
            EXPECT_NE(screens.find(std::string(c.what) + ": " + strerror(err)), std::string::npos) << screens;
            EXPECT_EQ(dbChanged, 1);
            EXPECT_NE(access("spw.sw9", F_OK), 0);
            if (c.step == FILE_STEP_DIR_SYNC) {
                // Renamed already: the complete new file is in place, and the
                // next save tries again.
                EXPECT_EQ(Body(FileBytes("MY.MUS")), newBody);
                PutFile("MY.MUS", oldFile);
            } else {
                EXPECT_EQ(FileBytes("MY.MUS"), oldFile);
            }
        }
    }

    // The fault cleared, the next save goes through.
    EXPECT_EQ(ScreensAtKeys(SaveMusicWithMessage, {}), "");
    EXPECT_EQ(dbChanged, 0);
    EXPECT_EQ(Body(FileBytes("MY.MUS")), newBody);
}

// A real write error (not the seam): a file-size limit that the new file
// passes, with SIGXFSZ ignored so the write fails with EFBIG.
TEST_F(SaveFault, RealWriteErrorIsReported)
{
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {20000, 20000};
        setrlimit(RLIMIT_FSIZE, &lim);
        std::string screens = ScreensAtKeys(SaveMusicWithMessage, {13});
        bool named = screens.find("Cannot write spw.sw9: File too large") != std::string::npos;
        _exit(named && dbChanged == 1 && FileBytes("MY.MUS") == oldFile && access("spw.sw9", F_OK) != 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// SIGTERM or SIGHUP in the middle of a save: the save is finished first,
// then the signal ends the program.
TEST_F(SaveFault, SignalDuringASaveWaitsForTheSave)
{
    for (int sig : {SIGTERM, SIGHUP}) {
        for (FileStep step : {FILE_STEP_CREATE, FILE_STEP_WRITE, FILE_STEP_FLUSH, FILE_STEP_SYNC, FILE_STEP_RENAME}) {
            SCOPED_TRACE(std::to_string(sig) + " at step " + std::to_string(step));
            PutFile("MY.MUS", oldFile);
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                signal(sig, SIG_DFL);
                Arm(step, step == FILE_STEP_WRITE ? 2 : 1, 0, sig);
                WriteMusicFile();
                _exit(3);
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), sig);
            EXPECT_EQ(Body(FileBytes("MY.MUS")), newBody);
            EXPECT_NE(access("spw.sw9", F_OK), 0);
        }
    }
}

TEST_F(SaveFault, LinkedMusicFileStaysALink)
{
    ASSERT_EQ(mkdir("data", 0700), 0);
    ASSERT_EQ(mkdir("links", 0700), 0);
    PutFile("data/real.mus", oldFile);
    ASSERT_EQ(chmod("data/real.mus", 0600), 0);
    unlink("MY.MUS");
    // A chain of relative links, each relative to its own directory.
    ASSERT_EQ(symlink("../data/real.mus", "links/mid"), 0);
    ASSERT_EQ(symlink("links/mid", "MY.MUS"), 0);
    ASSERT_EQ(WriteMusicFile(), 1);
    struct stat st;
    ASSERT_EQ(lstat("MY.MUS", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat("links/mid", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Body(FileBytes("data/real.mus")), newBody);
    ASSERT_EQ(stat("data/real.mus", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_NE(access("spw.sw9", F_OK), 0);
    EXPECT_NE(access("data/spw.sw9", F_OK), 0);

    // A link whose file does not exist yet: the file is made at its end.
    unlink("data/real.mus");
    dbChanged = 1;
    ASSERT_EQ(WriteMusicFile(), 1);
    ASSERT_EQ(lstat("MY.MUS", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Body(FileBytes("data/real.mus")), newBody);

    // A loop of links: the save fails and says so.
    unlink("MY.MUS");
    ASSERT_EQ(symlink("MY.MUS", "MY.MUS"), 0);
    dbChanged = 1;
    std::string screens = ScreensAtKeys(SaveMusicWithMessage, {13});
    EXPECT_NE(screens.find("Cannot follow the link MY.MUS: Too many levels of symbolic links"), std::string::npos);
    EXPECT_EQ(dbChanged, 1);
    ASSERT_EQ(lstat("MY.MUS", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// The two saves that replace a file through a temporary one.
struct SaveKind {
    const char *file;     // the file replaced when no link leads elsewhere
    const char *temp;     // its usual temporary file
    const char *failure;  // the first line of its error box
    void (*save)();
};
const SaveKind MUSIC = {"MY.MUS", "spw.sw9", "Unable to save changes to the data", SaveMusicWithMessage};
const SaveKind CONFIG = {"spoolws.cfg", "spoolws.cf~", "Unable to save the configuration", ConfigWrite};

// A small collection and a configuration, each saved once (old) and then
// changed (what a save now writes: new, without the memory figure).
class SaveTarget : public ::testing::Test {
protected:
    TempDir dir;
    std::vector<uint8_t> oldMusic, newMusic, oldConfig, newConfig;

    void SetUp() override
    {
        FreshDb();
        StoreAlbum("Y", MEDIA_CD, {{"Z", 60, "X", 1}});
        Written(&oldMusic, &oldConfig);
        StoreAlbum("Added", MEDIA_DAT, {{"New", 5, "Newcomer", 1}});
        config.tapeLen = 3600;
        Written(&newMusic, &newConfig);
        newMusic = Body(newMusic);
    }
    void TearDown() override { fileFault = nullptr; }

    // Both files as the saves write them, in a directory of their own.
    void Written(std::vector<uint8_t> *music, std::vector<uint8_t> *cfg)
    {
        TempDir ref;
        Prepare(&MUSIC, nullptr);
        ASSERT_EQ(WriteMusicFile(), 1);
        ConfigWrite();
        *music = FileBytes(MUSIC.file);
        *cfg = FileBytes(CONFIG.file);
    }
    // Ready for a save of kind: music changed, config.musicFile as given
    // (zero-padded, as the configuration file holds the whole field).
    const std::vector<uint8_t> &Prepare(const SaveKind *kind, const char *musicFile)
    {
        memset(config.musicFile, 0, sizeof config.musicFile);
        strcpy(config.musicFile, musicFile ? musicFile : MUSIC.file);
        dbChanged = 1;
        return kind == &MUSIC ? oldMusic : oldConfig;
    }
};

// Names of the replaced file that are also its usual temporary name: the
// save goes through another temporary file and keeps every link as it was.
TEST_F(SaveTarget, TemporaryFileIsNeverTheFileItReplaces)
{
    struct Case {
        const char *what;
        const SaveKind *kind;
        const char *musicFile;                                     // null: MY.MUS
        std::vector<std::pair<const char *, const char *>> links;  // name, what it leads to
        const char *real;                                          // the file the data lives in
        bool absent;                                               // real not there before the save
        const char *hardLink;                                      // another name of real
        const char *temp;                                          // the temporary file used
    } cases[] = {
        {"music file named spw.sw9", &MUSIC, "spw.sw9", {}, "spw.sw9", false, nullptr, "spw.sw9~"},
        {"./spw.sw9", &MUSIC, "./spw.sw9", {}, "spw.sw9", false, nullptr, "spw.sw9~"},
        {"sub/../spw.sw9", &MUSIC, "sub/../spw.sw9", {}, "spw.sw9", false, nullptr, "spw.sw9~"},
        {"music file a link to spw.sw9", &MUSIC, nullptr, {{"MY.MUS", "spw.sw9"}}, "spw.sw9", false, nullptr,
         "spw.sw9~"},
        {"spw.sw9 a link on the way to a new file", &MUSIC, nullptr,
         {{"spw.sw9", "new.mus"}, {"MY.MUS", "spw.sw9"}}, "new.mus", true, nullptr, "spw.sw9~"},
        {"spw.sw9 a hard link of the music file", &MUSIC, nullptr, {}, "MY.MUS", false, "spw.sw9", "spw.sw9~"},
        {"spoolws.cfg a link to spoolws.cf~", &CONFIG, nullptr, {{"spoolws.cfg", "spoolws.cf~"}}, "spoolws.cf~",
         false, nullptr, "spoolws.cf~~"},
        {"spoolws.cf~ a link on the way to a new file", &CONFIG, nullptr,
         {{"spoolws.cf~", "new.cfg"}, {"spoolws.cfg", "spoolws.cf~"}}, "new.cfg", true, nullptr, "spoolws.cf~~"},
        {"spoolws.cf~ a hard link of spoolws.cfg", &CONFIG, nullptr, {}, "spoolws.cfg", false, "spoolws.cf~",
         "spoolws.cf~~"},
    };
    for (const Case &c : cases) {
        // A failed sync first (nothing may be lost), then a clean save.
        for (bool fault : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (fault ? ", failing" : ""));
            TempDir here;
            ASSERT_EQ(mkdir("sub", 0700), 0);
            const std::vector<uint8_t> &old = Prepare(c.kind, c.musicFile);
            const std::vector<uint8_t> &now = c.kind == &MUSIC ? newMusic : newConfig;
            if (!c.absent) PutFile(c.real, old);
            if (c.hardLink) {
                ASSERT_EQ(link(c.real, c.hardLink), 0);
            }
            for (auto &[name, to] : c.links) ASSERT_EQ(symlink(to, name), 0);
            if (fault) Arm(FILE_STEP_SYNC, 1, EIO);
            std::string screens = ScreensAtKeys(c.kind->save, {13});
            fileFault = nullptr;

            if (fault) {
                EXPECT_NE(screens.find(c.kind->failure), std::string::npos) << screens;
                EXPECT_NE(screens.find(std::string("Cannot sync ") + c.temp + ": Input/output error"),
                          std::string::npos)
                    << screens;
                if (c.absent) {
                    EXPECT_NE(access(c.real, F_OK), 0);
                } else {
                    EXPECT_EQ(FileBytes(c.real), old);
                }
            } else {
                EXPECT_EQ(screens, "");
                EXPECT_EQ(c.kind == &MUSIC ? Body(FileBytes(c.real)) : FileBytes(c.real), now);
            }
            if (c.kind == &MUSIC) {
                EXPECT_EQ(dbChanged, fault ? 1 : 0);
            }
            for (auto &[name, to] : c.links) {
                char text[100] = {};
                EXPECT_EQ(readlink(name, text, sizeof text - 1), (ssize_t)strlen(to)) << name;
                EXPECT_STREQ(text, to);
            }
            if (c.hardLink) {
                EXPECT_EQ(FileBytes(c.hardLink), old);
            }
            EXPECT_NE(access(c.temp, F_OK), 0);
        }
    }
}

// A directory or a FIFO where the file should be: the save says so, and
// the thing in the way, the data and the unsaved state stay as they were.
TEST_F(SaveTarget, TargetThatIsNotARegularFileIsNamed)
{
    for (const SaveKind *kind : {&MUSIC, &CONFIG}) {
        for (bool isDir : {true, false}) {
            SCOPED_TRACE(std::string(kind->file) + (isDir ? " a directory" : " a FIFO"));
            TempDir here;
            Prepare(kind, nullptr);
            ASSERT_EQ(isDir ? mkdir(kind->file, 0700) : mkfifo(kind->file, 0600), 0);
            std::string screens = ScreensAtKeys(kind->save, {13});
            EXPECT_NE(screens.find(kind->failure), std::string::npos) << screens;
            std::string why = isDir ? ": Is a directory" : ": Not a regular file";
            EXPECT_NE(screens.find("Cannot replace " + std::string(kind->file) + why), std::string::npos) << screens;
            struct stat st;
            ASSERT_EQ(lstat(kind->file, &st), 0);
            EXPECT_TRUE(isDir ? S_ISDIR(st.st_mode) : S_ISFIFO(st.st_mode));
            EXPECT_NE(access(kind->temp, F_OK), 0);
            if (kind == &MUSIC) {
                EXPECT_EQ(dbChanged, 1);
            }
        }
    }
}

} // namespace
