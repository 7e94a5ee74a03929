// A hostile start: no terminal, an unusable TERM, a small terminal, no HOME,
// an unwritable directory, garbage in the settings. The program either says
// in one line on standard error what is wrong and ends with a non-zero
// status, or runs with the documented default; the terminal's modes are
// always given back.
#include "support/tempdir.h"
#include "support/tmux.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

// The outcome picks the path through the test body. REFUSES skips the menu and expects the error
// line with its status; RUNS waits for the menu, quits with q and expects status 0 and an empty
// standard error; TOO_SMALL checks the size message in a small window, enlarges it, then goes on
// like RUNS.
enum Outcome { RUNS, REFUSES, TOO_SMALL };

struct EnvCase {
    const char *name;
    // Pasted unquoted into a shell command, so a value with spaces or shell characters carries its
    // own quotes, as in PrinterGarbage. The word HUGE is swapped for kHuge.
    const char *env;    // for env(1): assignments and -u NAME
    const char *redir;  // redirections of the program
    const char *cwd;    // directory it starts in (empty: the test's)
    Outcome outcome;
    int status;         // REFUSES: the exit status
    // Null unless the outcome is REFUSES; only that branch may build a string from it.
    const char *error;  // REFUSES: the one line on standard error
};

void PrintTo(const EnvCase &c, std::ostream *os) { *os << c.name; }

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Slurp(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Shell text, expanded in the pane, so the typed command stays short. The result is all digits: a
// KB setting is refused for its size, not for a stray letter.
const std::string kHuge = "$(head -c 100000 /dev/zero | tr '\\0' 7)"; // 100,000 characters

const char *kXmsLine = "Spoolwise: SPOOLWS_XMS_KB must be a number of KB from 0 to 4000000, or empty for the default 16384.";
const char *kFarLine =
    "Spoolwise: SPOOLWS_FARHEAP_KB must be a number of KB from 0 to 4000000, or empty for the default 600.";
const char *kNoTerm = "Spoolwise cannot start its screen: TERM is not set.";
const char *kUnknownTerm = "Spoolwise cannot start its screen: the terminal type in TERM is not known.";

// Each name becomes part of a test name, so it must be unique and purely alphanumeric. Refusals
// over the terminal expect status 1, those over a KB setting status 2.
const EnvCase kCases[] = {
    {"StdinNotATerminal", "", "< /dev/null", "", REFUSES, 1,
     "Spoolwise needs a terminal: its standard input is not one."},
    {"StdoutNotATerminal", "", "> out.txt", "", REFUSES, 1,
     "Spoolwise needs a terminal: its standard output is not one."},
    {"TermUnset", "-u TERM", "", "", REFUSES, 1, kNoTerm},
    {"TermEmpty", "TERM=", "", "", REFUSES, 1, kNoTerm},
    {"TermDumb", "TERM=dumb", "", "", REFUSES, 1,
     "Spoolwise cannot start its screen: the terminal type in TERM cannot place the cursor."},
    {"TermUnknown", "TERM=no-such-terminal", "", "", REFUSES, 1, kUnknownTerm},
    {"TermHuge", "TERM=HUGE", "", "", REFUSES, 1, kUnknownTerm},
    {"TerminalTooSmall", "", "", "", TOO_SMALL, 0, nullptr},
    {"HomeUnset", "-u HOME", "", "", RUNS, 0, nullptr},
    {"DirectoryNotWritable", "", "", "/proc", RUNS, 0, nullptr},
    {"XmsGarbage", "SPOOLWS_XMS_KB=12abc", "", "", REFUSES, 2, kXmsLine},
    {"XmsHuge", "SPOOLWS_XMS_KB=HUGE", "", "", REFUSES, 2, kXmsLine},
    {"XmsEmpty", "SPOOLWS_XMS_KB=", "", "", RUNS, 0, nullptr},
    {"XmsLargest", "SPOOLWS_XMS_KB=4000000", "", "", RUNS, 0, nullptr},
    {"FarHeapGarbage", "SPOOLWS_FARHEAP_KB=x", "", "", REFUSES, 2, kFarLine},
    {"FarHeapHuge", "SPOOLWS_FARHEAP_KB=HUGE", "", "", REFUSES, 2, kFarLine},
    {"FarHeapEmpty", "SPOOLWS_FARHEAP_KB=", "", "", RUNS, 0, nullptr},
    {"FarHeapLargest", "SPOOLWS_FARHEAP_KB=4000000", "", "", RUNS, 0, nullptr},
    {"CdromGarbage", "SPOOLWS_CDROM=/no/such/drive.cue", "", "", RUNS, 0, nullptr},
    {"CdromEmpty", "SPOOLWS_CDROM=", "", "", RUNS, 0, nullptr},
    {"CdromHuge", "SPOOLWS_CDROM=HUGE", "", "", RUNS, 0, nullptr},
    {"PrinterGarbage", "SPOOLWS_PRINTER='|/no/such/command x'", "", "", RUNS, 0, nullptr},
    {"PrinterEmpty", "SPOOLWS_PRINTER=", "", "", RUNS, 0, nullptr},
    {"PrinterHuge", "SPOOLWS_PRINTER=HUGE", "", "", RUNS, 0, nullptr},
    {"EscDelayGarbage", "ESCDELAY=soon", "", "", RUNS, 0, nullptr},
    {"EscDelayNegative", "ESCDELAY=-5", "", "", RUNS, 0, nullptr},
    {"EscDelayEmpty", "ESCDELAY=", "", "", RUNS, 0, nullptr},
    {"EscDelayHuge", "ESCDELAY=HUGE", "", "", RUNS, 0, nullptr},
};

class HostileStart : public ::testing::TestWithParam<EnvCase> {};

TEST_P(HostileStart, SaysWhatIsWrongOrRuns)
{
    const EnvCase &c = GetParam();
    TempDir dir;
    TmuxSession t(dir.path());
    ASSERT_TRUE(t.ok());
    std::string env = c.env;
    size_t huge = env.find("HUGE");
    // "TERM=HUGE" has the word at 5, and its four characters give way to kHuge. Without the check,
    // replace would throw on npos.
    if (huge != std::string::npos) env.replace(huge, 4, kHuge);
    std::string cwd = *c.cwd ? c.cwd : dir.path();
    t.Command("stty -g > before.txt");
    if (c.outcome == TOO_SMALL) t.Run("resize-window -t main -x 60 -y 20");
    // The subshell keeps the cd from moving the pane's own shell, and exec makes the program's
    // status the one in $?. The path of err.txt is absolute and outside the parentheses, so it
    // works even when cwd is /proc.
    t.Command("(cd " + cwd + " && exec env " + env + " " + SPW_BINARY + " " + c.redir + ") 2> " + dir.path() +
              "/err.txt; echo EXIT:$?");
    if (c.outcome == TOO_SMALL) {
        ASSERT_TRUE(t.WaitFor("Spoolwise needs a terminal of at least 80 columns")) << t.Capture();
        EXPECT_NE(t.Capture().find("This one has 60 columns and 20 lines"), std::string::npos) << t.Capture();
        // The program is still waiting here; the menu is expected only once the window has 80
        // columns.
        t.Run("resize-window -t main -x 80 -y 25");
    }
    if (c.outcome != REFUSES) {
        ASSERT_TRUE(t.WaitFor("Load Album Information")) << t.Capture();
        t.Keys("q");
    }
    std::string exitLine = "EXIT:" + std::to_string(c.outcome == REFUSES ? c.status : 0);
    // The typed command shows EXIT:$?, so only the finished run can match. This wait also comes
    // before err.txt is read, when the program can no longer add to it.
    EXPECT_TRUE(t.WaitFor(exitLine)) << t.Capture();
    if (c.outcome == REFUSES) EXPECT_EQ(Slurp(dir.path() + "/err.txt"), std::string(c.error) + "\n");
    else EXPECT_EQ(Slurp(dir.path() + "/err.txt"), "");
    EXPECT_EQ(t.Query("#{cursor_flag} #{alternate_on}"), "1 0");
    // The shell works out 40+2, so the echoed command line itself never contains SAME-TTY-42; it
    // appears only if cmp found both mode dumps equal.
    t.Command("stty -g > after.txt; cmp before.txt after.txt && echo SAME-TTY-$((40+2))");
    EXPECT_TRUE(t.WaitFor("SAME-TTY-42")) << t.Capture();
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileStart, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
