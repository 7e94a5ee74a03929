// The program's main job end to end in a real terminal: the sample
// database, a selection, the layout, F3 and the printed insert card.
#include "support/sample.h"
#include "support/tempdir.h"
#include "support/tmux.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {


TEST(ArrangeEndToEnd, SampleSelectionOptimizedAndPrinted)
{
    TempDir dir;
    std::filesystem::copy_file(SampleDatabasePath(), dir.path() + "/SAMPLE.MUS");
    TmuxSession t(dir.path());
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.StartWithSample("SPOOLWS_PRINTER=card.prn")) << t.Capture();
    t.Keys("s");
    ASSERT_TRUE(t.WaitFor("Selections")) << t.Capture();
    // Pick the first two albums of the list.
    t.Keys("s");
    t.Keys("Down");
    t.Keys("s");
    usleep(200000);
    std::string browser = t.Capture();
    EXPECT_EQ(browser.find("   0:00 ╛"), std::string::npos) << browser;
    t.Keys("Escape");
    usleep(200000);
    ASSERT_TRUE(t.WaitFor("Arrange Songs On Tape")) << t.Capture();
    t.Keys("a");
    ASSERT_TRUE(t.WaitFor("Side A")) << t.Capture();
    t.Keys("F3");
    usleep(300000);
    std::string arranged = t.Capture();
    EXPECT_NE(arranged.find("Side B"), std::string::npos) << arranged;
    t.Keys("F4");
    for (int i = 0; i < 100 && ReadFile(dir.path() + "/card.prn").find('\f') == std::string::npos; i++)
        usleep(50000);
    t.Keys("Escape");
    usleep(200000);
    ASSERT_TRUE(t.WaitFor("Quit")) << t.Capture();
    t.Keys("q");
    ASSERT_TRUE(t.WaitFor("EXIT:0")) << t.Capture();

    // The whole card as printed: the first pass already puts every song on
    // the tape, so no shuffle (and no clock) decides the order. Set
    // SPW_UPDATE_GOLDEN=1 to write the golden file instead.
    std::string card = ReadFile(dir.path() + "/card.prn");
    std::string golden = std::string(SPW_SOURCE_DIR) + "/tests/arrange/golden/sample_two_albums.prn";
    if (getenv("SPW_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << card;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    EXPECT_EQ(card, ReadFile(golden));
}

} // namespace
