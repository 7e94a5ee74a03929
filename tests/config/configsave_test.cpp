// Writing "spoolws.cfg" under injected file faults and through links.
#include "config/config.h"

#include "db/dbtest.h"
#include "platform/filesave.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks that a save by ConfigWrite leaves either the whole old "spoolws.cfg" or the whole new
// one, and that links on the way survive. The fixture saves a default file in a TempDir, keeps its
// bytes in oldFile and then changes one setting in memory, so the next save has a known result,
// NewFile(). Faults come through the global fileFault hook: failStep and failErr must be set
// before FailOne is installed, since it reads both at each step.
FileStep failStep;
int failErr;

int FailOne(FileStep step) { return step == failStep ? failErr : 0; }

class ConfigSave : public ::testing::Test {
protected:
    TempDir dir;
    std::vector<uint8_t> oldFile;
    void SetUp() override
    {
        ConUseVirtual();
        WinInit(TEXT_MODE_C80, ADAPTER_VGA);
        ConfigDefaults();
        ConfigWrite();
        oldFile = FileBytes("spoolws.cfg");
        ASSERT_EQ(oldFile.size(), 1u + CONFIG_SIZE);
        config.tapeLen = 3600;
    }
    // The hook outlives the fixture, so it is cleared even when a test ends early; otherwise the
    // next SetUp would save with the fault still active.
    void TearDown() override { fileFault = nullptr; }

    // What "spoolws.cfg" holds after the change.
    std::vector<uint8_t> NewFile()
    {
        std::vector<uint8_t> b = oldFile;
        // 3600 is 0x0E10, so offset 81 gets 0x10 and offset 82 gets 0x0E, low byte first. The
        // leading 1 skips the byte that stands before the CONFIG_SIZE bytes.
        b[1 + 80] = 3600 & 0xFF;
        b[1 + 81] = 3600 >> 8;
        return b;
    }
};

TEST_F(ConfigSave, EveryFailedStepKeepsTheFileAndSaysWhatFailed)
{
    struct Case {
        FileStep step;
        const char *what;
    } cases[] = {
        {FILE_STEP_CREATE, "Cannot create spoolws.cf~"},  {FILE_STEP_FLUSH, "Cannot write spoolws.cf~"},
        {FILE_STEP_SYNC, "Cannot sync spoolws.cf~"},      {FILE_STEP_CLOSE, "Cannot close spoolws.cf~"},
        {FILE_STEP_RENAME, "Cannot rename spoolws.cf~ to spoolws.cfg"},
        {FILE_STEP_DIR_SYNC, "Cannot sync the directory of spoolws.cfg"},
    };
    for (int err : {ENOSPC, EIO}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + strerror(err));
            failStep = c.step;
            failErr = err;
            fileFault = FailOne;
            // The single Enter closes the error box, and the screen captured at that key read is
            // the text searched below.
            std::string screens = ScreensAtKeys(ConfigWrite, {13});
            fileFault = nullptr;
            EXPECT_NE(screens.find("Unable to save the configuration"), std::string::npos);
            EXPECT_NE(screens.find(std::string(c.what) + ": " + strerror(err)), std::string::npos) << screens;
            EXPECT_NE(access("spoolws.cf~", F_OK), 0);
            // Only a failed directory sync comes after the new file is in place.
            EXPECT_EQ(FileBytes("spoolws.cfg"), c.step == FILE_STEP_DIR_SYNC ? NewFile() : oldFile);
            // After a failed directory sync the new file is in place, so each case puts the old
            // bytes back for the next one.
            PutFile("spoolws.cfg", oldFile);
        }
    }
    // An empty result means that no key was read, so a save without a fault showed no box.
    EXPECT_EQ(ScreensAtKeys(ConfigWrite, {}), "");
    EXPECT_EQ(FileBytes("spoolws.cfg"), NewFile());
}

TEST_F(ConfigSave, LinkedFileStaysALinkAndTheTemporaryFileIsNeverFollowed)
{
    ASSERT_EQ(mkdir("etc", 0700), 0);
    ASSERT_EQ(mkdir("etc/real", 0700), 0);
    ASSERT_EQ(rename("spoolws.cfg", "etc/real/spoolws.cfg"), 0);
    // A relative link is resolved from its own directory: etc/mid leads to etc/real/spoolws.cfg,
    // and "spoolws.cfg" reaches it through two links.
    ASSERT_EQ(symlink("real/spoolws.cfg", "etc/mid"), 0);
    ASSERT_EQ(symlink("etc/mid", "spoolws.cfg"), 0);
    // Names a stale temporary file could lead to.
    PutFile("victim", {1, 2, 3});
    ASSERT_EQ(symlink("../../victim", "etc/real/spoolws.cf~"), 0);
    ASSERT_EQ(symlink("victim", "spoolws.cf~"), 0);

    EXPECT_EQ(ScreensAtKeys(ConfigWrite, {}), "");
    struct stat st;
    ASSERT_EQ(lstat("spoolws.cfg", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat("etc/mid", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(FileBytes("etc/real/spoolws.cfg"), NewFile());
    EXPECT_EQ(FileBytes("victim"), std::vector<uint8_t>({1, 2, 3}));
    // access follows links and victim still exists, so a stale link left here would be found.
    EXPECT_NE(access("etc/real/spoolws.cf~", F_OK), 0);

    ConfigDefaults();
    ConfigRead();
    EXPECT_EQ(config.tapeLen, 3600);
}

} // namespace
