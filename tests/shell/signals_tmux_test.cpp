// The terminal is given back however the program ends: a signal on any
// screen, or the fatal out-of-memory exit. The real program runs in a tmux
// pane; afterwards the pane's modes are what they were (stty -g), the cursor
// is visible, the alternate screen is left, and the shell sees the status
// the signal or the exit gives.
#include "support/tempdir.h"
#include "support/tmux.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

struct EndCase {
    const char *name;
    const char *env;    // before the program
    const char *keys;   // from the main menu to the screen
    const char *shows;  // what that screen shows
    int sig;            // sent once the screen is up; 0: none
    const char *repeat; // keys then pressed until the program ends
    int status;         // $? in the shell
    const char *after;  // on the pane after the end; null: nothing to check
    const char *term = "";       // the pane's TERM (empty: tmux's default)
    const char *shapeBack = nullptr; // the last bytes of the output ending in " q"
};

void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }

const char *kMenu = "Load Album Information";
const char *kForm = "Spoolwise Configuration";
const char *kBox = "Could not open database file.";

std::string Slurp(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ProgramEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ProgramEnd, GivesTheTerminalBack)
{
    const EndCase &c = GetParam();
    TempDir dir;
    // The status is echoed by sh: an interactive bash drops the rest of
    // the line after a child killed by SIGINT.
    std::ofstream(dir.path() + "/run.sh") << "sh -c 'echo $$ > pid.txt; exec \"$0\"' \"$@\"\necho EXIT:$?\n";
    TmuxSession t(dir.path(), c.term);
    ASSERT_TRUE(t.ok());
    t.Run("pipe-pane -t main -o 'cat >> " + dir.path() + "/out.raw'");
    t.Command("stty -g > before.txt");
    t.Command(std::string(c.env) + " sh run.sh " + SPW_BINARY);
    ASSERT_TRUE(t.WaitFor(kMenu)) << t.Capture();
    if (*c.keys) t.Keys(c.keys);
    ASSERT_TRUE(t.WaitFor(c.shows)) << t.Capture();
    if (c.sig) {
        usleep(200000); // the keys are read and the program waits again
        pid_t pid = (pid_t)atoi(Slurp(dir.path() + "/pid.txt").c_str());
        ASSERT_GT(pid, 1);
        ASSERT_EQ(kill(pid, c.sig), 0);
    }
    for (int i = 0; c.repeat && i < 200 && t.Capture().find("EXIT:") == std::string::npos; i++) {
        t.Keys(c.repeat);
        usleep(20000);
    }
    std::string exitLine = "EXIT:" + std::to_string(c.status);
    ASSERT_TRUE(t.WaitFor(exitLine)) << t.Capture();
    t.Keys("C-c"); // keys that came after the end are the shell's
    if (c.after) {
        EXPECT_NE(t.Capture().find(c.after), std::string::npos) << t.Capture();
    }
    EXPECT_EQ(t.Query("#{cursor_flag} #{alternate_on}"), "1 0");
    t.Command("stty -g > after.txt; cmp before.txt after.txt && echo SAME-TTY-$((40+2))");
    EXPECT_TRUE(t.WaitFor("SAME-TTY-42")) << t.Capture();
    if (c.shapeBack) { // the cursor's own shape is back: the last shape sent
        std::string out = Slurp(dir.path() + "/out.raw");
        size_t last = out.rfind(" q");
        ASSERT_NE(last, std::string::npos);
        EXPECT_EQ(out.substr(last + 2 - strlen(c.shapeBack), strlen(c.shapeBack)), c.shapeBack);
    }
}

// The form's cursor is in insert mode (Ins pressed in Configure).
INSTANTIATE_TEST_SUITE_P(Ends, ProgramEnd,
    ::testing::Values(
        EndCase{"TermOnMenu", "", "", kMenu, SIGTERM, nullptr, 128 + SIGTERM, nullptr},
        EndCase{"HupOnMenu", "", "", kMenu, SIGHUP, nullptr, 128 + SIGHUP, nullptr},
        EndCase{"IntOnMenu", "", "", kMenu, SIGINT, nullptr, 128 + SIGINT, nullptr},
        EndCase{"TermOnInsertForm", "", "Up Up Up Enter IC", kForm, SIGTERM, nullptr, 128 + SIGTERM, nullptr},
        EndCase{"HupOnInsertForm", "", "Up Up Up Enter IC", kForm, SIGHUP, nullptr, 128 + SIGHUP, nullptr},
        EndCase{"IntOnInsertForm", "", "Up Up Up Enter IC", kForm, SIGINT, nullptr, 128 + SIGINT, nullptr},
        EndCase{"TermOnMessageBox", "", "Enter", kBox, SIGTERM, nullptr, 128 + SIGTERM, nullptr},
        EndCase{"HupOnMessageBox", "", "Enter", kBox, SIGHUP, nullptr, 128 + SIGHUP, nullptr},
        EndCase{"IntOnMessageBox", "", "Enter", kBox, SIGINT, nullptr, 128 + SIGINT, nullptr},
        // A terminal whose block cursor is not its own shape.
        EndCase{"TermOnInsertFormRxvt", "", "Up Up Up Enter IC", kForm, SIGTERM, nullptr, 128 + SIGTERM, nullptr,
                "rxvt-unicode-256color", "\x1b[0 q"},
        // Every F5 on a song line of the album form keeps the cut line:
        // the far heap runs out, the fatal exit comes.
        EndCase{"OutOfMemory", "SPOOLWS_FARHEAP_KB=80", "Down Down Enter y Tab Tab Tab", "ARTIST (IF DIFFERENT)", 0,
                "F5 F5 F5 F5 F5 F5 F5 F5 F5 F5", 1, "Out of memory in file editalbm line 819!"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
