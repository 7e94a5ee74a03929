// Line editing and the tape kept as an album, in a real terminal: F7 and a
// comment, F5 and F6 on a song, F8, and the new album in the browser.
#include "support/sample.h"
#include "support/tempdir.h"
#include "support/tmux.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

TEST(TapeEditEndToEnd, CommentCutPasteAndSaveAsAlbum)
{
    TempDir dir;
    std::filesystem::copy_file(SampleDatabasePath(), dir.path() + "/SAMPLE.MUS");
    TmuxSession t(dir.path());
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.StartWithSample()) << t.Capture();
    t.Keys("s");
    ASSERT_TRUE(t.WaitFor("Selections")) << t.Capture();
    t.Keys("s");
    usleep(200000);
    t.Keys("Escape");
    usleep(200000);
    ASSERT_TRUE(t.WaitFor("Arrange Songs On Tape")) << t.Capture();
    t.Keys("a");
    ASSERT_TRUE(t.WaitFor("Side A")) << t.Capture();
    usleep(200000);
    std::string before = t.Capture();
    std::string first = ScreenRow(before, 6).substr(0, 30); // "║ " and the first song
    std::string second = ScreenRow(before, 7).substr(0, 30);

    for (char c : std::string("Road Mix"))
        t.Keys(c == ' ' ? std::string("Space") : std::string(1, c));
    t.Keys("Down");
    t.Keys("Down");
    t.Keys("F7");
    usleep(200000);
    for (char c : std::string("Side one"))
        t.Keys(c == ' ' ? std::string("Space") : std::string(1, c));
    t.Keys("Down"); // onto the first song, now on row 2
    t.Keys("F5");
    usleep(300000);
    std::string cut = t.Capture();
    EXPECT_NE(ScreenRow(cut, 6).find("Side one"), std::string::npos) << cut;
    EXPECT_EQ(ScreenRow(cut, 7).substr(0, 30), second) << cut;
    t.Keys("F6");
    usleep(300000);
    std::string pasted = t.Capture();
    EXPECT_EQ(ScreenRow(pasted, 7).substr(0, 30), first) << pasted;

    t.Keys("F8");
    usleep(300000);
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("Quit")) << t.Capture();
    t.Keys("s");
    ASSERT_TRUE(t.WaitFor("Selections")) << t.Capture();
    // The album list is in title order: page down to the new album.
    bool found = false;
    for (int i = 0; i < 6 && !found; i++) {
        usleep(200000);
        found = t.Capture().find("Road Mix") != std::string::npos;
        t.Keys("PageDown");
    }
    EXPECT_TRUE(found) << t.Capture();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("Quit")) << t.Capture();
    t.Keys("q");
    ASSERT_TRUE(t.WaitFor("have made to your music database?")) << t.Capture();
    t.Keys("n");
    ASSERT_TRUE(t.WaitFor("EXIT:0")) << t.Capture();
}

} // namespace
