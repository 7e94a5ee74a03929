// A report aimed at a file the program keeps, in a real terminal: the
// sample database named through a link is refused and stays as it was.
#include "support/sample.h"
#include "support/tempdir.h"
#include "support/tmux.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {


TEST(ReportEndToEnd, ReportThroughALinkToTheSampleIsRefused)
{
    TempDir dir;
    std::filesystem::copy_file(SampleDatabasePath(), dir.path() + "/SAMPLE.MUS");
    ASSERT_EQ(symlink("SAMPLE.MUS", "report.txt"), 0);
    const std::string sample = ReadFile("SAMPLE.MUS");
    TmuxSession t(dir.path());
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.StartWithSample()) << t.Capture();
    t.Keys("d");
    ASSERT_TRUE(t.WaitFor("Print Reports")) << t.Capture();
    t.Keys("p");
    ASSERT_TRUE(t.WaitFor("What format do you want?")) << t.Capture();
    t.Keys("a");
    ASSERT_TRUE(t.WaitFor("Print to: Printer")) << t.Capture();
    // Shift-Tab twice to "Print to:", "File", then the name.
    t.Keys("BTab");
    usleep(200000);
    t.Keys("BTab");
    usleep(200000);
    t.Keys("f");
    ASSERT_TRUE(t.WaitFor("Print to: File")) << t.Capture();
    t.Text("./report.txt");
    ASSERT_TRUE(t.WaitFor("File name: ./report.txt")) << t.Capture();
    t.Keys("F4");
    ASSERT_TRUE(t.WaitFor("The program uses this file.  Choose another file name.")) << t.Capture();
    t.Keys("Space");
    usleep(200000);
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("Database Functions")) << t.Capture();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("Load Sample Database")) << t.Capture();
    t.Keys("q");
    ASSERT_TRUE(t.WaitFor("EXIT:0")) << t.Capture();

    EXPECT_EQ(ReadFile("SAMPLE.MUS"), sample);
    EXPECT_TRUE(std::filesystem::is_symlink("report.txt"));
    int entries = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path())) entries += e.exists() || e.is_symlink();
    EXPECT_EQ(entries, 2); // no temporary file stays behind
}

} // namespace
