// The real program in a real terminal (tmux).
#include "support/tempdir.h"
#include "support/tmux.h"

#include <gtest/gtest.h>

namespace {

struct TerminalCase {
    const char *name;
    const char *args;
};

class Terminal : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(Terminal, MainMenuQuitsAndGivesTheTerminalBack)
{
    TempDir dir;
    TmuxSession t(dir.path());
    ASSERT_TRUE(t.ok());
    t.Command("stty -g > before.txt");
    // The arguments are appended directly to the path, so " m" brings its own separating space.
    // The shell prints the status after the program has ended, which the last wait relies on.
    t.Command(std::string(SPW_BINARY) + GetParam().args + "; echo EXIT:$?");
    ASSERT_TRUE(t.WaitFor("Load Album Information")) << t.Capture();
    std::string screen = t.Capture();
#ifdef SPW_CONVENTIONAL
    EXPECT_NE(screen.find("╡ Spoolwise 3.0b ╞"), std::string::npos) << screen;
#else
    EXPECT_NE(screen.find(" Spoolwise 3.0bX "), std::string::npos) << screen;
#endif
    EXPECT_NE(screen.find(" F1 - Help "), std::string::npos) << screen;
    EXPECT_NE(screen.find("Save Database To Disk"), std::string::npos) << screen;
    EXPECT_NE(screen.find("╔"), std::string::npos) << screen;

    // The bar moves: the attributes change, the text does not.
    std::string before = t.Capture(true);
    t.Keys("Down");
    bool moved = false;
    // The redraw comes some time after the key, so the pane is polled up to 100 times with 50 ms
    // pauses, about five seconds, instead of being read once.
    for (int i = 0; i < 100 && !moved; i++) {
        moved = t.Capture(true) != before;
        if (!moved) usleep(50000);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(t.Capture(), screen);

    t.Keys("q");
    ASSERT_TRUE(t.WaitFor("EXIT:0")) << t.Capture();
    // The shell works out 40+2, so the text SAME-TTY-42 appears only in the output of echo. The
    // command line shown in the pane contains the unevaluated sum and cannot satisfy the wait
    // below.
    t.Command("stty -g > after.txt; cmp before.txt after.txt && echo SAME-TTY-$((40+2))");
    EXPECT_TRUE(t.WaitFor("SAME-TTY-42")) << t.Capture();
}

INSTANTIATE_TEST_SUITE_P(Runs, Terminal,
                         ::testing::Values(TerminalCase{"Colour", ""}, TerminalCase{"Mono", " m"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Terminal, SmallTerminalShowsTheWholeNoticeUntilResizedBack)
{
    TempDir dir;
    TmuxSession t(dir.path());
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.StartProgram()) << t.Capture();
    t.Run("resize-window -t main -x 40 -y 10");
    ASSERT_TRUE(t.WaitFor("please make it larger.")) << t.Capture();
    // The comparison covers the whole pane: four lines of text and six blank ones make the ten
    // rows, so leftovers of the menu would fail it.
    EXPECT_EQ(t.Capture(), "Spoolwise needs a terminal of at least\n"
                           "80 columns and 25 lines.\n"
                           "This one has 40 columns and 10 lines:\n"
                           "please make it larger.\n"
                           "\n\n\n\n\n\n");
    // This is exactly the smallest size the notice allows, so the limits themselves must be
    // accepted.
    t.Run("resize-window -t main -x 80 -y 25");
    ASSERT_TRUE(t.WaitFor("Load Album Information")) << t.Capture();
    EXPECT_EQ(t.Capture().find("needs a terminal"), std::string::npos) << t.Capture();
    t.Keys("q");
    EXPECT_TRUE(t.WaitFor("EXIT:0")) << t.Capture();
}

} // namespace
