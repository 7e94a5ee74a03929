// The cursor in a real terminal (tmux): visible in the forms in overwrite
// and insert mode, with the modes told apart by its shape where the
// terminal type offers shapes.
#include "support/tempdir.h"
#include "support/tmux.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

struct CursorCase {
    const char *term;
    const char *normal, *solid; // the shape sequences expected; null: none
};

void PrintTo(const CursorCase &c, std::ostream *os) { *os << c.term; }

// Polls a pane format until it gives want (up to about 5 s); returns the last value.
std::string WaitQuery(TmuxSession &t, const std::string &format, const std::string &want)
{
    std::string got;
    for (int i = 0; i < 100; i++) {
        got = t.Query(format);
        if (got == want) break;
        usleep(50000);
    }
    return got;
}


class Cursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(Cursor, VisibleInBothModesAfterLeavingAndReenteringAForm)
{
    const CursorCase &c = GetParam();
    TempDir dir;
    TmuxSession t(dir.path(), c.term);
    ASSERT_TRUE(t.ok());
    t.Run("pipe-pane -t main -o 'cat >> " + dir.path() + "/out.raw'");
    ASSERT_TRUE(t.StartProgram()) << t.Capture();
    EXPECT_EQ(WaitQuery(t, "#{cursor_flag}", "0"), "0"); // the menu hides it

    t.Keys("Up Up Up Enter"); // Configure
    ASSERT_TRUE(t.WaitFor("Spoolwise Configuration")) << t.Capture();
    EXPECT_EQ(WaitQuery(t, "#{cursor_flag} #{cursor_x},#{cursor_y}", "1 14,2"), "1 14,2") << "overwrite";
    t.Keys("IC");
    usleep(300000);
    EXPECT_EQ(t.Query("#{cursor_flag}"), "1") << "insert";

    // Out to the menu and back: insert mode is still on, the cursor shows.
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("Load Album Information")) << t.Capture();
    EXPECT_EQ(WaitQuery(t, "#{cursor_flag}", "0"), "0");
    t.Keys("Enter");
    ASSERT_TRUE(t.WaitFor("Spoolwise Configuration")) << t.Capture();
    EXPECT_EQ(WaitQuery(t, "#{cursor_flag} #{cursor_x},#{cursor_y}", "1 14,2"), "1 14,2") << "insert, form again";
    t.Keys("IC");
    usleep(300000);
    EXPECT_EQ(t.Query("#{cursor_flag}"), "1") << "overwrite again";

    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("Load Album Information")) << t.Capture();
    t.Keys("q");
    ASSERT_TRUE(t.WaitFor("EXIT:0")) << t.Capture();
    EXPECT_EQ(WaitQuery(t, "#{cursor_flag} #{alternate_on}", "1 0"), "1 0");

    std::string out = ReadFile(dir.path() + "/out.raw");
    if (c.normal) {
        size_t normal = out.find(c.normal), solid = out.find(c.solid);
        ASSERT_NE(normal, std::string::npos) << testing::PrintToString(out);
        ASSERT_NE(solid, std::string::npos) << testing::PrintToString(out);
        EXPECT_LT(normal, solid); // overwrite first, then Ins
    } else {
        EXPECT_EQ(out.find(" q"), std::string::npos) << testing::PrintToString(out);
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, Cursor,
                         ::testing::Values(CursorCase{"screen", nullptr, nullptr},
                                           CursorCase{"screen-256color", nullptr, nullptr},
                                           CursorCase{"tmux-256color", "\x1b[4 q", "\x1b[2 q"},
                                           CursorCase{"xterm-256color", "\x1b[4 q", "\x1b[2 q"},
                                           CursorCase{"rxvt-unicode-256color", "\x1b[4 q", "\x1b[2 q"},
                                           CursorCase{"linux", "\x1b[?0c", "\x1b[?6c"}),
                         [](const auto &info) {
                             std::string n = info.param.term;
                             for (char &ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

} // namespace
