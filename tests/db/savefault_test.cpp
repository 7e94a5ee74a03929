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

} // namespace
