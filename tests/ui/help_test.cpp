/*
 * Checks the help text from its storage at the end of the executable to its display. The HelpBlock
 * tests append a built block to dummy image bytes and read topics back, whole and damaged. The
 * Viewer tests run ShowHelp with scripted keys on the virtual screen, using a key observer to see
 * the screen while help is still open. The HelpProgram tests start the real binary in a tmux
 * session and look for its help there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "helptext/helpblock.h"
#include "platform/console.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "support/fifo.h"
#include "support/run.h"
#include "support/tempdir.h"
#include "support/tmux.h"
#include "ui/keys.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

namespace {

// The lines of one topic, without line ends.
typedef std::vector<std::string> Lines;

// An "executable": some image bytes followed by the help block.
std::string WriteProgram(const std::string &name, const std::vector<Lines> &topics,
                         const std::string &image = std::string(300, '\x7f'))
{
    std::ofstream out(name, std::ios::binary);
    // The block goes last, because its trailer is looked for at the end of the file.
    std::string data = image + HelpBlockBuild(topics);
    out.write(data.data(), (std::streamsize)data.size());
    return name;
}

// Fills the other topics with one line each, so a block always has its full set and a read of the
// wrong topic shows.
std::vector<Lines> Topics(int topic, const Lines &lines)
{
    std::vector<Lines> t(HELP_TOPIC_CNT);
    for (int i = 0; i < HELP_TOPIC_CNT; i++)
        t[(size_t)i] = {"topic " + std::to_string(i)};
    t[(size_t)topic] = lines;
    return t;
}

// Topic i gets i + 1 lines, so a slip to a neighbouring topic changes the line count as well as
// the text.
TEST(HelpBlock, ReadsBackEveryTopic)
{
    TempDir dir;
    std::vector<Lines> topics(HELP_TOPIC_CNT);
    for (int i = 0; i < HELP_TOPIC_CNT; i++)
        for (int k = 0; k <= i; k++)
            topics[(size_t)i].push_back("t" + std::to_string(i) + " line " + std::to_string(k));
    // A topic without lines must read as OK and empty, not as damaged.
    topics[6].clear();
    topics[3].push_back(std::string("\x82t\xe9 \x18\x19", 6)); // CP437 bytes pass as they are
    WriteProgram("prog", topics);
    for (int i = 0; i < HELP_TOPIC_CNT; i++) {
        Lines got;
        ASSERT_EQ(HelpReadTopic("prog", (int16_t)i, &got), HELP_READ_OK) << i;
        EXPECT_EQ(got, topics[(size_t)i]) << i;
    }
}

// Marker lines are themselves never shown, and a VERSION1 block is dropped up to the first #endif.
// Nesting isn't counted: in the nested case the single #endif ends the skip, so "y" is shown. A
// '#' in the first column hides a line even if it is no known marker, while " #kept" with its
// leading space stays.
TEST(HelpBlock, MarkerLines)
{
    struct Case {
        const char *name;
        Lines raw, shown;
    } cases[] = {
        {"version 1 block dropped", {"a", "#ifdef VERSION1", "x", "#endif", "b"}, {"a", "b"}},
        {"version 2 block shown", {"#ifdef VERSION2", "x", "#endif"}, {"x"}},
        {"version 3 block shown", {"#ifdef VERSION3 extra", "y", "#endif junk"}, {"y"}},
        {"stray endif", {"#endif", "a"}, {"a"}},
        {"no digit", {"#ifdef VERSION", "a"}, {"a"}},
        {"case matters", {"#IFDEF VERSION1", "a", "#endif"}, {"a"}},
        {"nested version 1", {"#ifdef VERSION1", "#ifdef VERSION1", "x", "#endif", "y"}, {"y"}},
        {"version 1 without endif", {"a", "#ifdef VERSION1", "x", "y"}, {"a"}},
        {"version 1 on the last line", {"a", "#ifdef VERSION1"}, {"a"}},
        {"other hash lines", {"", "#note", " #kept", "##"}, {"", " #kept"}},
    };
    TempDir dir;
    for (auto &c : cases) {
        // The topic after it holds an #endif: a skip that runs past the
        // end of its topic would swallow it.
        std::vector<Lines> topics = Topics(4, c.raw);
        topics[5] = {"#endif", "next topic"};
        WriteProgram("prog", topics);
        Lines got;
        ASSERT_EQ(HelpReadTopic("prog", 4, &got), HELP_READ_OK) << c.name;
        EXPECT_EQ(got, c.shown) << c.name;
        // The stray #endif at the head of topic 5 is dropped, so only its second line is left.
        ASSERT_EQ(HelpReadTopic("prog", 5, &got), HELP_READ_OK) << c.name;
        EXPECT_EQ(got, Lines{"next topic"}) << c.name;
    }
}

// Overwrites four bytes, low byte first: 0x100000 is stored as 00 00 10 00. The string must
// already reach at + 4.
void Poke32(std::string &s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        s[at + (size_t)i] = (char)((v >> (8 * i)) & 0xFF);
}

// The block starts with a table of 4-byte offsets, 48 bytes long, followed by topic 0: a two-byte
// line count, then the length byte of its first line. The cases break one of these values each, or
// cut the file short. In "offsets out of order" topic 0 starts at 60 and topic 1 at 48, so topic 0
// would end before it begins.
TEST(HelpBlock, DamagedOrMissingBlocks)
{
    TempDir dir;
    const size_t image = 300;
    std::string good = std::string(image, 'x') + HelpBlockBuild(Topics(0, {"one", "two"}));
    // The last 6 bytes are the block size in four bytes and then the magic.
    size_t trailer = good.size() - 6;
    struct Case {
        const char *name;
        // Gets the file's bytes, the start of the block and the start of the trailer.
        void (*damage)(std::string &, size_t, size_t);
    } cases[] = {
        {"wrong magic", [](std::string &s, size_t, size_t t) { s[t + 4] = 0x32; }},
        {"size past the file", [](std::string &s, size_t, size_t t) { Poke32(s, t, (uint32_t)s.size()); }},
        {"size too small", [](std::string &s, size_t, size_t t) { Poke32(s, t, 10); }},
        {"offset past the block", [](std::string &s, size_t b, size_t) { Poke32(s, b, 0x100000); }},
        {"offsets out of order", [](std::string &s, size_t b, size_t) { Poke32(s, b + 4, 48); Poke32(s, b, 60); }},
        {"line past its topic", [](std::string &s, size_t b, size_t) { s[b + 48 + 2] = (char)0xF0; }},
        {"negative line count", [](std::string &s, size_t b, size_t) { s[b + 48 + 1] = (char)0x80; }},
        {"count past its topic", [](std::string &s, size_t b, size_t) { s[b + 48] = 40; }},
        {"truncated", [](std::string &s, size_t, size_t) { s.resize(4); }},
        {"no block", [](std::string &s, size_t, size_t) { s.resize(300); }},
    };
    for (auto &c : cases) {
        // Each case damages a fresh copy, so no earlier damage carries over.
        std::string bad = good;
        c.damage(bad, image, trailer);
        // The temporary stream is closed at the end of this statement, so the whole file is
        // written before the read below.
        std::ofstream("prog", std::ios::binary).write(bad.data(), (std::streamsize)bad.size());
        Lines got;
        EXPECT_EQ(HelpReadTopic("prog", 0, &got), HELP_READ_DAMAGED) << c.name;
    }
    Lines got;
    EXPECT_EQ(HelpReadTopic("no-such-file", 0, &got), HELP_READ_NO_FILE);
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    int fifoResult = -1;
    // Opening a FIFO for reading normally waits for a writer, and none comes here. The read must
    // refuse it at once instead of hanging the program.
    EXPECT_TRUE(ReturnsPromptly("fifo", [&] { fifoResult = HelpReadTopic("fifo", 0, &got); }));
    EXPECT_EQ(fifoResult, HELP_READ_NO_FILE);
    std::ofstream("prog", std::ios::binary).write(good.data(), (std::streamsize)good.size());
    // The file is intact again, but the table has entries 0 to 11 only, so the topic number itself
    // is refused.
    EXPECT_EQ(HelpReadTopic("prog", 12, &got), HELP_READ_DAMAGED);
    EXPECT_EQ(HelpReadTopic("prog", 0, &got), HELP_READ_OK);
}

TEST(HelpBlock, TheShippedText)
{
    for (int t = 0; t < HELP_TOPIC_CNT; t++) {
        Lines got;
        ASSERT_EQ(HelpReadTopic(SPW_BINARY, (int16_t)t, &got), HELP_READ_OK) << t;
        // These two topics may be short; the others need more than five lines.
        if (t != 6 && t != HELP_BLANK) {
            EXPECT_GT(got.size(), 5u) << "topic " << t;
        }
        for (const std::string &l : got) {
            // A '#' left at the start of a line would mean that a marker got through to the
            // reader.
            EXPECT_TRUE(l.empty() || l[0] != '#') << t << ": " << l;
            EXPECT_LE(l.size(), 76u) << t << ": " << l;
        }
    }
    Lines blank;
    HelpReadTopic(SPW_BINARY, HELP_BLANK, &blank);
    // The blank topic holds one empty line, which is not the same as no lines.
    EXPECT_EQ(blank, Lines{""});
    Lines main;
    HelpReadTopic(SPW_BINARY, HELP_MAIN_MENU, &main);
    std::string all;
    // Joined with line ends, so a phrase split over two lines isn't found and fails the checks
    // below.
    for (auto &l : main)
        all += l + "\n";
    EXPECT_NE(all.find("current format"), std::string::npos); // its VERSION2 block
    EXPECT_EQ(all.find("old format"), std::string::npos);     // not its VERSION1 block
    for (const char *item : {"Load Album Information", "Load Sample Database", "Enter Album Information",
                             "Select Songs For A Tape", "Arrange Songs On Tape", "Database Functions",
                             "Configure", "Save Database To Disk", "Quit"})
        EXPECT_NE(all.find(item), std::string::npos) << item;
}

// --- the viewer on the virtual screen ----------------------------------------

int screenKeyHits;
// Stands for the screen under the help window. The count stays at 0 as long as the viewer or box
// keeps the keys to itself.
void ScreenKey(int16_t) { screenKeyHits++; }

// Gives each test a cleared key table and a program file whose HELP_ARRANGE topic has 40 lines,
// more than one page.
class Viewer : public ::testing::Test {
protected:
    TempDir dir;
    // helpFile points into this string, so it must live as long as the test and not change after
    // SetUp.
    std::string progPath;
    void SetUp() override
    {
        ConUseVirtual();
        WinInit(TEXT_MODE_C80, ADAPTER_VGA);
        screenAttrs = colourAttrs;
        memset(keyTable, 0, sizeof keyTable);
        screenKeyHits = 0;
        helpShown = 0;
        Lines lines;
        for (int i = 0; i < 40; i++)
            lines.push_back("line " + std::to_string(i));
        progPath = WriteProgram(dir.path() + "/prog", Topics(HELP_ARRANGE, lines));
        helpFile = progPath.c_str();
        helpContext = HELP_ARRANGE;
    }
};

TEST_F(Viewer, ShowsTheTopicAndRestoresEverything)
{
    // Puts text on the screen so that the comparison at the end has something to lose.
    WinPushState();
    ConTextAttr(0x1E);
    ConPuts("under the help window");
    WinPopState();
    // Keys of every range bound by the screen below, the accented letters
    // and the extended codes from 0x180 up included.
    KeyBind("aZ\x82\xe1/</B/\x93/\xff", ScreenKey);
    KeyBind("/;", ShowHelp);
    // A copy of the whole table, so the final comparison also catches a key left bound that was
    // unbound before.
    KeyHandler before[KEY_TABLE_SIZE];
    memcpy(before, keyTable, sizeof before);
    std::string screen = ConSnapshotText();

    static std::string shown, firstShown;
    // The observer runs before the key takes effect. At Esc the help window is therefore still up,
    // and at Down the first page hasn't moved yet.
    ConSetKeyObserver([](int code) {
        if (code == 27)
            shown = ConSnapshotText();
        if (code == KEY_DOWN)
            firstShown = ConSnapshotRow(2);
    });
    // F1 opens help. The keys from 'a' to the second F1 are bound on the screen below and must do
    // nothing here. PgDn moves to the last page, Esc closes, and the last 'a' is left for the
    // screen.
    ConScriptKeys({KEY_F1, KEY_DOWN, 'a', 'Z', 0x82, 0xE1, KEY_F2, KEY_F8, KEY_CTRL_DEL,
                   KEY_EXTENDED + 0xFF, KEY_F1, KEY_PGDN, 27, 'a'});
    KeyProcess(1); // F1: the viewer runs until its Esc
    EXPECT_EQ(screenKeyHits, 0); // nothing reached the screen while help was up
    KeyProcess(1);
    EXPECT_EQ(screenKeyHits, 1); // and everything works again afterwards
    ConSetKeyObserver(nullptr);
    EXPECT_NE(firstShown.find("line 0 "), std::string::npos) << firstShown;
    EXPECT_NE(shown.find(" Help "), std::string::npos);
    EXPECT_NE(shown.find(" Hit Esc to exit help "), std::string::npos);
    EXPECT_NE(shown.find("↑/↓/PgUp/PgDn"), std::string::npos);
    EXPECT_NE(shown.find("line 39 "), std::string::npos); // PgDn: the last page
    EXPECT_NE(shown.find("line 17 "), std::string::npos);
    EXPECT_EQ(shown.find("line 16 "), std::string::npos);
    EXPECT_EQ(ConSnapshotText(), screen);
    EXPECT_EQ(memcmp(before, keyTable, sizeof before), 0);
    EXPECT_EQ(helpShown, 0);
}

// The first visit leaves from the end of the text. The second sends only Esc, so the row caught
// there is the one help opened with.
TEST_F(Viewer, AlwaysOpensAtTheFirstLine)
{
    static std::string firstRow;
    ConSetKeyObserver([](int code) {
        if (code == 27)
            firstRow = ConSnapshotRow(2);
    });
    ConScriptKeys({KEY_END, 27});
    ShowHelp(0);
    ConScriptKeys({27});
    ShowHelp(0);
    ConSetKeyObserver(nullptr);
    EXPECT_NE(firstRow.find("line 0 "), std::string::npos) << firstRow;
}

TEST_F(Viewer, MissingOrDamagedBlockShowsTheBox)
{
    std::ofstream(dir.path() + "/plain", std::ios::binary) << std::string(100, 'x');
    for (const char *path : {"/nonexistent/spoolws", "plain"}) {
        helpFile = path;
        static std::string box;
        // Takes the screen when the key arrives, while the box is still up.
        ConSetKeyObserver([](int) { box = ConSnapshotText(); });
        // Bound so that a key slipping past the box would be counted.
        KeyBind("q", ScreenKey);
        ConScriptKeys({'q'});
        ShowHelp(0);
        ConSetKeyObserver(nullptr);
        EXPECT_NE(box.find("Help is not available unless you run"), std::string::npos) << path;
        EXPECT_NE(box.find("Spoolwise from its own directory"), std::string::npos) << path;
        EXPECT_EQ(screenKeyHits, 0); // the box took the key
        EXPECT_EQ(helpShown, 0);
        // The box takes over the keys while it waits, and the old handler must be back afterwards.
        EXPECT_EQ(keyTable['q'], ScreenKey);
    }
}

// F1 opens help over the box, Esc closes only the help, and 'k' then dismisses the box, which must
// still be showing its message.
TEST_F(Viewer, F1InAMessageBoxOpensHelpAndTheBoxWaitsOn)
{
    static std::string atEsc, atDismiss;
    ConSetKeyObserver([](int code) {
        if (code == 27)
            atEsc = ConSnapshotText();
        if (code == 'k')
            atDismiss = ConSnapshotText();
    });
    ConScriptKeys({KEY_F1, 27, 'k'});
    MsgError("Something went wrong");
    ConSetKeyObserver(nullptr);
    EXPECT_NE(atEsc.find(" Help "), std::string::npos);
    EXPECT_NE(atEsc.find("line 0"), std::string::npos);
    EXPECT_NE(atDismiss.find("Something went wrong"), std::string::npos);
    // Had Esc closed the box as well, the 'k' would be left in the script.
    EXPECT_EQ(ConScriptLeft(), 0u);
}

// --- the real program --------------------------------------------------------


// F1 on the main menu shows the help text, Esc goes back and q ends the
// program with exit code 0.
static void HelpShownThenQuit(TmuxSession &t)
{
    t.Keys("F1");
    // A failed ASSERT returns from this helper only, not from the test, so the calls to it come
    // last.
    ASSERT_TRUE(t.WaitFor("SPOOLWISE - MAIN MENU")) << t.Capture();
    std::string screen = t.Capture();
    EXPECT_NE(screen.find(" Help "), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Help is not available"), std::string::npos) << screen;
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("Save Database To Disk")) << t.Capture();
    t.Keys("q");
    // The shell prints this line from the program's exit status, so it also shows that the program
    // has ended.
    EXPECT_TRUE(t.WaitFor("EXIT:0")) << t.Capture();
}

// Started this way the program gets no directory in its name, so it can't find its own file from
// that name alone.
TEST(HelpProgram, FoundWhenStartedByABareNameFromPath)
{
    TempDir dir;
    TmuxSession t(dir.path());
    ASSERT_TRUE(t.ok());
    std::string bin = SPW_BINARY;
    // Splits the path at its last slash, so SPW_BINARY has to contain one.
    std::string binDir = bin.substr(0, bin.rfind('/'));
    std::string name = bin.substr(bin.rfind('/') + 1);
    t.Command("PATH=" + binDir + ":$PATH " + name + "; echo EXIT:$?");
    ASSERT_TRUE(t.WaitFor("Load Album Information")) << t.Capture();
    HelpShownThenQuit(t);
}

// A rebuild or an upgrade replaces the file of the running program: help
// still comes from the executable that runs.
TEST(HelpProgram, FoundAfterTheExecutableIsReplaced)
{
    TempDir dir;
    // Works on a copy, so the built binary isn't replaced.
    Shell("cp '" + std::string(SPW_BINARY) + "' '" + dir.path() + "/spoolws'");
    TmuxSession t(dir.path());
    ASSERT_TRUE(t.ok());
    t.Command("./spoolws; echo EXIT:$?");
    // The program must be running before its file is swapped.
    ASSERT_TRUE(t.WaitFor("Load Album Information")) << t.Capture();
    // A new file renamed over the old name, as a build or package manager does.
    std::ofstream(dir.path() + "/new") << "not the program\n";
    // The rename changes only what the name refers to, and the running process keeps its old file.
    // Opening the path again would find a file without a help block.
    ASSERT_EQ(rename((dir.path() + "/new").c_str(), (dir.path() + "/spoolws").c_str()), 0);
    HelpShownThenQuit(t);
}

} // namespace
