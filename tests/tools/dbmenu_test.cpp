// The Database Functions menu and the merge prompt on the virtual console.
#include "tools/dbmenu.h"

#include <gtest/gtest.h>

#include "support/keys.h"

#include <string>
#include <vector>

#include "db/dbtest.h"
#include "platform/fsname.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "support/tempdir.h"
#include "ui/formrig.h"
#include "ui/msgbox.h"

namespace {

// What the screen showed when a key was read.
struct Seen {
    std::string text;
    int menuItem;   // bar of the innermost menu, 0 when none
    bool inPrompt;  // the merge prompt's field is being edited
};

// Each test scripts its keys, runs DatabaseMenu until it returns and then checks the database and
// the screens that Observe recorded, one for each key read.
class DatabaseMenuTest : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override
    {
        FreshDb();
        strcpy(config.musicFile, "MY.MUS");
        ResetScreen();
    }

    // A fresh virtual screen (FreshDb starts one too) with the observer.
    static void ResetScreen()
    {
        screenAttrs = colourAttrs;
        formrig::ResetUi();
        winStateCnt = 0;
        // The prompt keeps its name from one visit to the next, so a name left by an earlier test
        // would still be in the field.
        mergeFileName[0] = 0;
        seen.clear();
        ConSetKeyObserver(Observe);
    }
    void TearDown() override
    {
        ConSetKeyObserver(nullptr);
        FsNameSetLocale(nullptr);
    }

    // False when the menu asks for more keys than the script holds. Keys left over fail the test,
    // but the result is still true.
    static bool Run(const Keys &keys)
    {
        ConScriptKeys(keys.k);
        try {
            DatabaseMenu();
        } catch (ConScriptEnd &) {
            return false;
        }
        EXPECT_EQ(ConScriptLeft(), 0u);
        return true;
    }

    static void Observe(int)
    {
        // The prompt is recognised by address: curField points at the first field of mergeForm.
        seen.push_back({ConSnapshotText(), curMenu ? curMenu->current : 0, curField == mergeForm.fields});
    }
    // Looks through all the recorded screens, so a message that has since been closed is still
    // found.
    static bool Shown(const std::string &text)
    {
        for (const Seen &s : seen)
            if (s.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Static because Observe is handed over as a plain function and has no object; ResetScreen
    // empties it for each test.
    static inline std::vector<Seen> seen;

    // Leaves a file holding the one album Blue and an empty database in memory, with MY.MUS as the
    // current music file again. Call it before storing albums the test wants to keep, as its
    // FreshDb drops them.
    static void MakeMusicFile(const char *path)
    {
        StoreAlbum("Blue", MEDIA_CD, {{"Carey", 190, "Joni", 1}});
        strcpy(config.musicFile, path);
        ASSERT_EQ(SaveMusic(), 1);
        FreshDb();
        strcpy(config.musicFile, "MY.MUS");
        ResetScreen();
    }
};

TEST_F(DatabaseMenuTest, FrameAndMenuEndWithEscOrQuit)
{
    ASSERT_TRUE(Run(Keys()(KEY_ESC)));
    ASSERT_EQ(seen.size(), 1u);
    const std::string &screen = seen[0].text;
    EXPECT_NE(screen.find("╡ Database Functions ╞"), std::string::npos);
    EXPECT_NE(screen.find("╚ F1 - Help  Esc - Exit ═"), std::string::npos);
    const char *items[] = {"Merge Files", "Export to dBase Format", "Define User Fields", "Print Reports",
                           "Quit To Main Menu"};
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(items[i]);
        // This reads the screen as it is after the menu has ended, while rows is cut from the
        // picture taken at the Esc. ConSnapshotRow counts from 1 and rows from 0, so for the first
        // item row 10 and rows[9] are the same line.
        EXPECT_EQ(ConSnapshotRow(10 + i), std::string(80, ' ')) << "screen cleared at the end";
        std::vector<std::string> rows;
        size_t at = 0;
        for (int r = 0; r < 25; r++) {
            size_t nl = screen.find('\n', at);
            rows.push_back(screen.substr(at, nl - at));
            at = nl + 1;
        }
        EXPECT_NE(rows[9 + i].find(items[i]), std::string::npos);
    }
    EXPECT_EQ(seen[0].menuItem, 1);
    EXPECT_EQ(helpContext, HELP_DATABASE);
    EXPECT_EQ(curMenu, nullptr);

    seen.clear();
    ASSERT_TRUE(Run(Keys()('q')));
    EXPECT_EQ(curMenu, nullptr);
}

TEST_F(DatabaseMenuTest, MenuReopensOnTheToolJustUsed)
{
    // Define User Fields: its first choice's menu, then the form, take an Esc each.
    ASSERT_TRUE(Run(Keys()('D')(KEY_ESC)(KEY_ESC)(KEY_ESC)));
    // Screen 0 is the menu before 'D', 1 and 2 are inside the tool, and 3 is the menu again, its
    // bar on the third item.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3].menuItem, 3);
    EXPECT_EQ(seen[3].text, seen[0].text) << "the screen comes back as it was";
    EXPECT_EQ(dbChanged, 1);

    seen.clear();
    ASSERT_TRUE(Run(Keys()(KEY_ESC)));
    EXPECT_EQ(seen[0].menuItem, 1) << "a new visit starts on Merge Files";
}

TEST_F(DatabaseMenuTest, EscInThePromptMergesNothingAndKeepsTheName)
{
    MakeMusicFile("OTHER.MUS");
    Keys k;
    // Key 0 is the 'm', keys 1 to 9 the name, 10 to 13 the moves and 14 the Esc, so screens 1 to
    // 14 must all show the prompt: none of the moves leaves it. Key 15 opens it again, and screen
    // 16 shows the kept name.
    k('m')("OTHER.MUS")(KEY_UP)(KEY_DOWN)(KEY_TAB)(KEY_SHIFT_TAB)(KEY_ESC);
    k('m')(KEY_ESC)(KEY_ESC);
    ASSERT_TRUE(Run(k));
    EXPECT_EQ(Albums(), "");
    EXPECT_EQ(dbChanged, 0);
    EXPECT_STREQ(mergeFileName, "OTHER.MUS");
    for (size_t i = 1; i <= 14; i++) EXPECT_TRUE(seen[i].inPrompt) << "key " << i;
    EXPECT_NE(seen[16].text.find("Music file to merge: OTHER.MUS"), std::string::npos);
}

TEST_F(DatabaseMenuTest, EnterMergesTheNamedFile)
{
    MakeMusicFile("OTHER.MUS");
    StoreAlbum("Arrival", MEDIA_LP, {{"Money", 180, "Abba", 1}});
    // Cleared after the set-up, so that the 1 expected below comes from the merge.
    dbChanged = 0;
    ASSERT_TRUE(Run(Keys()('m')("OTHER.MUS")(KEY_ENTER)(KEY_ESC)));
    EXPECT_EQ(Albums(), "Arrival,Blue");
    EXPECT_EQ(Artists(), "Abba,Joni");
    EXPECT_EQ(dbChanged, 1);
    EXPECT_EQ(seen.back().menuItem, 1);
    EXPECT_EQ(helpContext, HELP_DATABASE);
}

TEST_F(DatabaseMenuTest, TypedNameOpensTheFileOfThatNameOnDisk)
{
    FsNameSetLocale("C.UTF-8");
    MakeMusicFile("OTHER.MUS");
    std::filesystem::rename("OTHER.MUS", "café.mus");
    // Byte 0x82 is é in the DOS code page, while the name on disk is UTF-8; the file is found only
    // if the typed name is converted for the locale set above.
    ASSERT_TRUE(Run(Keys()('m')("caf\x82.mus")(KEY_ENTER)(KEY_ESC)));
    EXPECT_FALSE(Shown("Could not open database file.  Check file name."));
    EXPECT_EQ(Albums(), "Blue");
}

TEST_F(DatabaseMenuTest, EnterWithAnEmptyNameIsReportedByTheLoad)
{
    // The space answers the error message, and the Esc then leaves the menu.
    ASSERT_TRUE(Run(Keys()('m')(KEY_ENTER)(' ')(KEY_ESC)));
    EXPECT_TRUE(Shown("Could not open database file.  Check file name."));
    EXPECT_EQ(dbChanged, 0);
}

} // namespace
