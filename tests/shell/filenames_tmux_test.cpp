// File names in a real terminal under a UTF-8 locale: the program started in
// a directory whose name is not ASCII shows it in Configure, merges a file
// whose UTF-8 name is typed at the prompt, saves into that directory and
// finds the name again after a restart.
#include "support/sample.h"
#include "support/tempdir.h"
#include "support/tmux.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(FileNamesEndToEnd, UnicodeDirectoryAndTypedNameUnderUtf8)
{
    TempDir dir;
    const std::string home = dir.path() + "/müsik";
    ASSERT_TRUE(fs::create_directory(home));
    fs::copy_file(SampleDatabasePath(), home + "/café.mus");
    const std::string env = "LC_ALL=C.UTF-8";
    const std::string shown = "Music file: " + home + "/SPOOLWS.MUS";

    TmuxSession t(home);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.StartProgram(env)) << t.Capture();
    t.Keys("c");
    ASSERT_TRUE(t.WaitFor(shown)) << t.Capture();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("Load Sample Database")) << t.Capture();

    t.Keys("d");
    ASSERT_TRUE(t.WaitFor("Merge Files")) << t.Capture();
    t.Keys("m");
    ASSERT_TRUE(t.WaitFor("Music file to merge:")) << t.Capture();
    t.Text("café.mus");
    ASSERT_TRUE(t.WaitFor("Music file to merge: café.mus")) << t.Capture();
    t.Keys("Enter");
    ASSERT_TRUE(t.WaitFor("Quit To Main Menu")) << t.Capture();
    usleep(300000);
    EXPECT_EQ(t.Capture().find("Could not open database file."), std::string::npos) << t.Capture();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("Load Sample Database")) << t.Capture();

    // Save Database To Disk, the item above Quit.
    t.Keys("End");
    usleep(200000);
    t.Keys("Up");
    usleep(200000);
    t.Keys("Enter");
    for (int i = 0; i < 100 && !fs::exists(home + "/SPOOLWS.MUS"); i++) usleep(50000);
    ASSERT_TRUE(t.WaitFor("Load Sample Database")) << t.Capture();
    t.Keys("q");
    ASSERT_TRUE(t.WaitFor("EXIT:0")) << t.Capture();
    EXPECT_GT(fs::file_size(home + "/SPOOLWS.MUS"), 403u);

    t.Command("clear");
    ASSERT_TRUE(t.StartProgram(env)) << t.Capture();
    t.Keys("c");
    ASSERT_TRUE(t.WaitFor(shown)) << t.Capture();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("Load Sample Database")) << t.Capture();
    t.Keys("q");
    ASSERT_TRUE(t.WaitFor("EXIT:0")) << t.Capture();
}

} // namespace
