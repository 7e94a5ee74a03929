// The disk-backed array: window moves, resizing and file failures.
#include "storetest.h"

#include "store/diskarray.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace {

// Each test runs in an empty directory of its own.
class DiskArrayTest : public ::testing::Test {
protected:
    // The arrays prefer the current directory for their files, so the test moves into a new one
    // and keeps the old path for TearDown. The heap reset makes the counts of blocks in use start
    // at zero.
    void SetUp() override
    {
        FarHeapReset(600);
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        snprintf(dir, sizeof dir, "%sspw_diskXXXXXX", testing::TempDir().c_str());
        ASSERT_NE(mkdtemp(dir), nullptr);
        ASSERT_EQ(chdir(dir), 0);
    }
    void TearDown() override
    {
        // A test that stops early can leave the directory without write permission, or the process
        // in another directory. Both are put right before the files are deleted, since unlink
        // needs write permission on the directory and the names are relative.
        chmod(dir, 0700);
        if (chdir(dir) == 0) {
            if (DIR *d = opendir(".")) {
                while (dirent *e = readdir(d))
                    if (e->d_name[0] != '.') unlink(e->d_name);
                closedir(d);
            }
        }
        ASSERT_EQ(chdir(home), 0);
        rmdir(dir);
    }
    // Entries starting with a dot are not counted, which also leaves out "." and "..". A directory
    // that cannot be opened counts as 0.
    int FilesHere()
    {
        int n = 0;
        if (DIR *d = opendir(".")) {
            while (dirent *e = readdir(d)) n += e->d_name[0] != '.';
            closedir(d);
        }
        return n;
    }
    char home[PATH_MAX];
    char dir[PATH_MAX];
};

// The result is -1 when stat fails, which the tests also use to show that a file is gone.
off_t FileSize(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 ? st.st_size : -1;
}

uint32_t GetU32(DiskArray *da, int32_t i)
{
    uint32_t v;
    BaDiskGet(&v, da, i);
    return v;
}

void SetU32(DiskArray *da, int32_t i, uint32_t v) { BaDiskSet(da, i, &v); }

TEST_F(DiskArrayTest, CreatesAndDeletesItsFile)
{
    DiskArray *da = BaDiskNew(0, 6);
    ASSERT_NE(da, nullptr);
    // A request for 0 items is raised to one, so the file is one item of 6 bytes.
    EXPECT_EQ(da->itemCnt, 1);
    EXPECT_EQ(strncmp(da->path, "./", 2), 0);
    EXPECT_EQ(FileSize(da->path), 6);
    struct stat st;
    // lstat does not follow a symbolic link, so a link at this path would fail the regular-file
    // check. The mask below demands that group and others have no access.
    ASSERT_EQ(lstat(da->path, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    DiskArray *other = BaDiskNew(10, 4);
    ASSERT_NE(other, nullptr);
    EXPECT_STRNE(other->path, da->path);
    std::string path = da->path;
    BaDiskFree(da);
    BaDiskFree(other);
    EXPECT_EQ(FileSize(path.c_str()), -1);
    EXPECT_EQ(FilesHere(), 0);
    EXPECT_EQ(FarBlocksInUse(), 0u);
}

TEST_F(DiskArrayTest, WindowMovesKeepEveryItem)
{
    DiskArray *da = BaDiskNew(3000, 4);
    ASSERT_NE(da, nullptr);
    EXPECT_EQ(GetU32(da, 2999), 0u);  // never set
    for (int32_t i = 0; i < 3000; i++) SetU32(da, i, (uint32_t)i * 11 + 5);
    for (int32_t i = 0; i < 3000; i++) ASSERT_EQ(GetU32(da, i), (uint32_t)i * 11 + 5);

    // An access outside the window moves it so that it starts at the item asked for. Going back
    // from 2000 to 1990 moves it again, but 2000 is then inside the window and leaves the start at
    // 1990.
    GetU32(da, 2000);
    EXPECT_EQ(da->windowStart, 2000);
    GetU32(da, 1990);
    EXPECT_EQ(da->windowStart, 1990);
    EXPECT_EQ(GetU32(da, 2000), 2000u * 11 + 5);
    EXPECT_EQ(da->windowStart, 1990);

    // A changed window near the end goes back whole, past itemCnt.
    SetU32(da, 2999, 77);
    // Setting an item changes only the window in memory; this distant read forces the write back,
    // and the later read of 2999 must fetch 77 from the file.
    GetU32(da, 0);
    EXPECT_GT(FileSize(da->path), 3000 * 4);
    EXPECT_EQ(GetU32(da, 2999), 77u);
    EXPECT_EQ(da->ioFailed, 0);
    BaDiskFree(da);
}

TEST_F(DiskArrayTest, ResizeKeepsItemsInWindowAndFile)
{
    DiskArray *da = BaDiskNew(1500, 4);
    ASSERT_NE(da, nullptr);
    for (int32_t i = 0; i < 1500; i++) SetU32(da, i, (uint32_t)i + 1);  // 0..1023 in the file
    // At this point the later items are changed in the window and not yet written, so the resize
    // must keep them as well as those in the file. The file then has exactly the new size, 16000
    // bytes.
    EXPECT_EQ(BaDiskResize(da, 4000), da);
    EXPECT_EQ(da->itemCnt, 4000);
    EXPECT_EQ(FileSize(da->path), 4000 * 4);
    for (int32_t i = 0; i < 1500; i++) ASSERT_EQ(GetU32(da, i), (uint32_t)i + 1);
    for (int32_t i = 1500; i < 4000; i++) ASSERT_EQ(GetU32(da, i), 0u) << i;

    // Shrinking drops the items past the end, also those in the window.
    SetU32(da, 3500, 9);
    // Item 3500 is beyond the new end while its 9 is still in the window. Growing again must show
    // 0 there, which fails if the old window or the old end of the file survives.
    BaDiskResize(da, 3200);
    BaDiskResize(da, 4000);
    EXPECT_EQ(GetU32(da, 3500), 0u);
    EXPECT_EQ(GetU32(da, 1499), 1500u);
    BaDiskFree(da);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // A null value removes the variable for the object's life. The old text is copied because a
    // later setenv may invalidate the pointer from getenv, and had_ tells an unset variable from
    // an empty one.
    ScopedEnv(const char *name, const char *value) : name_(name)
    {
        const char *old = getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value) setenv(name, value, 1); else unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_) setenv(name_.c_str(), old_.c_str(), 1); else unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_;
};

TEST_F(DiskArrayTest, UnwritableDirectoryFallsBackToTheTemporaryDirectory)
{
    char tmp[PATH_MAX + 8], gone[PATH_MAX + 8];
    snprintf(tmp, sizeof tmp, "%s/tmp", dir);
    snprintf(gone, sizeof gone, "%s/gone", dir);
    ASSERT_EQ(mkdir(tmp, 0700), 0);
    ScopedEnv tmpdir("TMPDIR", tmp);
    // A directory that no longer exists stops everyone, root too.
    ASSERT_EQ(mkdir(gone, 0700), 0);
    // The process stays in a directory that is then removed, so no file can be created under "./"
    // and the array must turn to TMPDIR.
    ASSERT_EQ(chdir(gone), 0);
    ASSERT_EQ(rmdir(gone), 0);

    DiskArray *da = BaDiskNew(100, 4);
    ASSERT_NE(da, nullptr);
    EXPECT_EQ(strncmp(da->path, tmp, strlen(tmp)), 0) << da->path;
    EXPECT_EQ(FileSize(da->path), 400);
    SetU32(da, 99, 7);
    EXPECT_EQ(GetU32(da, 99), 7u);
    std::string path = da->path;
    BaDiskFree(da);
    EXPECT_EQ(FileSize(path.c_str()), -1);

    // Without $TMPDIR: /tmp.
    {
        // The inner scope ends before the next cases, which puts TMPDIR back to the test's own
        // directory.
        ScopedEnv none("TMPDIR", nullptr);
        da = BaDiskNew(1, 4);
        ASSERT_NE(da, nullptr);
        EXPECT_EQ(strncmp(da->path, "/tmp/SPW", 8), 0) << da->path;
        BaDiskFree(da);
    }

    // Neither directory takes the file: a failure result, nothing left.
    const char *nowhere[] = {gone, "/proc"};
    // The first directory does not exist; the second exists but takes no new files. Both must give
    // null and release the far blocks.
    for (const char *where : nowhere) {
        ScopedEnv bad("TMPDIR", where);
        EXPECT_EQ(BaDiskNew(100, 4), nullptr);
        EXPECT_EQ(FarBlocksInUse(), 0u);
    }
    ASSERT_EQ(chdir(dir), 0);
    // rmdir succeeds only on an empty directory, so this also proves that the arrays made there
    // deleted their files.
    ASSERT_EQ(rmdir(tmp), 0) << "the temporary directory is left empty";

    if (geteuid() != 0) {  // permissions do not stop root
        // Removing write permission blocks the current directory, and the missing TMPDIR blocks
        // the fallback. The permission is restored before the next step, which needs the current
        // directory again.
        ASSERT_EQ(chmod(dir, 0500), 0);
        ScopedEnv bad("TMPDIR", gone);
        EXPECT_EQ(BaDiskNew(100, 4), nullptr);
        EXPECT_EQ(FarBlocksInUse(), 0u);
        ASSERT_EQ(chmod(dir, 0700), 0);
    }

    FarFailAt(2);  // the window
    EXPECT_EQ(BaDiskNew(100, 4), nullptr);
    EXPECT_EQ(FilesHere(), 0);
    EXPECT_EQ(FarBlocksInUse(), 0u);
}

TEST_F(DiskArrayTest, FailedWritesAreReported)
{
    DiskArray *da = BaDiskNew(3000, 4);
    ASSERT_NE(da, nullptr);
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignoring it makes
    // the write fail with an error, which the array can record.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. Keeping the hard limit lets an ordinary user raise it again
    // below.
    struct rlimit small = {4096, old.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    SetU32(da, 1500, 1);  // window at 1500: beyond the limit when written
    // Item 1500 starts at byte 6000, past the limit of 4096. Setting it touches only memory;
    // moving the window to item 0 causes the write that fails.
    GetU32(da, 0);
    EXPECT_EQ(da->ioFailed, 1);
    // Limit and handler belong to the whole process, so both are restored before later tests write
    // files.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    BaDiskFree(da);
}

TEST_F(DiskArrayTest, IndexOutsideTheArray)
{
    DiskArray *da = BaDiskNew(10, 4);
    ASSERT_NE(da, nullptr);
    uint32_t v = 0;
    const auto exit3 = ::testing::ExitedWithCode(3);
    EXPECT_EXIT(BaDiskSet(da, 10, &v), exit3, AssertText("index < ba->itemCnt", "bigarray", 492));
    EXPECT_EXIT(BaDiskGet(&v, da, -1), exit3, AssertText("index < ba->itemCnt", "bigarray", 504));
    BaDiskFree(da);
}

}  // namespace
