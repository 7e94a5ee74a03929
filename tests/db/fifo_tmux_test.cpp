// A FIFO configured as the music file, in a real terminal: "Load Album
// Information" answers at once with the open message instead of hanging.
#include "support/tempdir.h"
#include "support/tmux.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

#include "config/config.h"

namespace {

TEST(MusicFileEndToEnd, FifoAsTheMusicFileIsRefusedAtOnce)
{
    TempDir dir;
    ASSERT_EQ(mkfifo("FIFO.MUS", 0644), 0);
    ConfigDefaults();
    strcpy(config.musicFile, "FIFO.MUS");
    ConfigWrite();

    TmuxSession t(dir.path());
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.StartProgram()) << t.Capture();
    t.Keys("Enter");  // Load Album Information
    // A blocked open never returns; the slack is for a busy machine.
    EXPECT_TRUE(t.WaitFor("Could not open database file.  Check file name.", 5000)) << t.Capture();
    t.Keys("Enter");
    ASSERT_TRUE(t.WaitFor("Load Album Information")) << t.Capture();
    t.Keys("q");
    EXPECT_TRUE(t.WaitFor("EXIT:0")) << t.Capture();
    struct stat st;
    ASSERT_EQ(lstat("FIFO.MUS", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
