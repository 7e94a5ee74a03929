// The album form in a real terminal, reached from Select Songs on the
// sample database: F9 reads the times of a disc image, and declining the
// save question leaves the album as it was.
#include "support/sample.h"
#include "support/tempdir.h"
#include "support/tmux.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "album/albumtest.h"

namespace {

TEST(AlbumEndToEnd, ReadTimesFromADiscImageThenDecline)
{
    TempDir dir;
    std::filesystem::copy_file(SampleDatabasePath(), dir.path() + "/SAMPLE.MUS");
    // Two tracks of 1:40 and 0:50.
    std::string cue = albumtest::MakeDisc(dir.path(), 1, {0, 100 * 75}, 150 * 75);

    TmuxSession t(dir.path());
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.StartWithSample("SPOOLWS_CDROM=" + cue)) << t.Capture();
    t.Keys("s");
    ASSERT_TRUE(t.WaitFor("F2 - Artist screen")) << t.Capture();
    t.Keys("e");
    ASSERT_TRUE(t.WaitFor("Album Information")) << t.Capture();
    ASSERT_TRUE(t.WaitFor("F9 - Read CD")) << t.Capture();
    t.Keys("F9");
    ASSERT_TRUE(t.WaitFor(" 1:40")) << t.Capture();
    EXPECT_TRUE(t.WaitFor(" 0:50")) << t.Capture();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("Do you want to save the changes you have made?")) << t.Capture();
    t.Keys("n");
    ASSERT_TRUE(t.WaitFor("F2 - Artist screen")) << t.Capture();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("Quit")) << t.Capture();
    t.Keys("q");
    ASSERT_TRUE(t.WaitFor("EXIT:0")) << t.Capture();
}

} // namespace
