// The Define Fields screen on the virtual console: layout, editing straight
// into the definitions, the counts worked out on leaving, and movement.
#include "tools/fields.h"

#include <gtest/gtest.h>

#include "support/keys.h"

#include <cstring>
#include <string>
#include <vector>

#include "db/db.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/formrig.h"
#include "ui/msgbox.h"

namespace {

// Runs the screen from a key script against empty definitions and records which field is being
// edited at each key.
class DefineFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        screenAttrs = colourAttrs;
        formrig::ResetUi();
        winStateCnt = 0;
        memset(&userFields, 0, sizeof userFields);
        // Cleared so that a 1 afterwards can only come from the screen.
        dbChanged = 0;
        seenField.clear();
        ConSetKeyObserver(Observe);
    }
    void TearDown() override { ConSetKeyObserver(nullptr); }

    // Runs the screen; true when it returned before the script ran out.
    static bool Run(const Keys &keys)
    {
        ConScriptKeys(keys.k);
        try {
            DefineUserFields();
        } catch (ConScriptEnd &) {
            // The script ended while the screen was still waiting for a key. What it drew stays on
            // the console, so tests that want to look at the screen give too few keys on purpose
            // and expect false.
            return false;
        }
        EXPECT_EQ(ConScriptLeft(), 0u);
        return true;
    }

    // Index of the field being edited at each key read.
    static void Observe(int)
    {
        // Recorded before the key takes effect, as an index from 0; the tests' own comments count
        // the fields from 1. -1 means that no field is being edited.
        seenField.push_back(curField ? (int)(curField - userFieldsForm.fields) : -1);
    }
    static inline std::vector<int> seenField;
};

TEST_F(DefineFields, ShowsTheDefinitions)
{
    strcpy(userFields.fieldName[0], "Mood");
    userFields.menuChoiceCnt[0] = 2;
    strcpy(userFields.menuChoice[0][0], "Happy");
    strcpy(userFields.menuChoice[0][1], "Sad");
    strcpy(userFields.fieldName[3], "Label");
    userFields.charFieldUsed[1] = 1;
    // With no keys the screen is drawn and then stops at its first read, ready to be checked.
    EXPECT_FALSE(Run(Keys()));

    EXPECT_EQ(helpContext, HELP_USER_FIELDS);
    EXPECT_NE(ConSnapshotRow(1).find(" Define Fields "), std::string::npos);
    EXPECT_NE(ConSnapshotRow(2).find(" Menu Field 1 "), std::string::npos);
    EXPECT_NE(ConSnapshotRow(2).find(" Menu Field 2 "), std::string::npos);
    EXPECT_NE(ConSnapshotRow(19).find(" Character Field 1 "), std::string::npos);
    EXPECT_NE(ConSnapshotRow(25).find(" F1 - Help  Esc - Exit "), std::string::npos);
    // Form positions are inside the frame: column c, row r is screen c + 1, r + 1.
    EXPECT_EQ(formrig::ScreenText(3, 4, 30), "Do you want to use this field?");
    // ScreenText takes column, row and length. The blanks after the name show the full width of
    // the field, 17 characters.
    EXPECT_EQ(formrig::ScreenText(15, 6, 17), "Mood             ");
    EXPECT_EQ(formrig::ScreenText(17, 8, 14), "Happy         ");
    EXPECT_EQ(formrig::ScreenText(17, 9, 3), "Sad");
    EXPECT_EQ(formrig::ScreenText(42, 23, 11), "Field Name:");
    EXPECT_EQ(formrig::ScreenText(54, 23, 5), "Label");
    EXPECT_EQ(formrig::ScreenText(73, 4, 3), "No ");
    EXPECT_EQ(formrig::ScreenText(73, 21, 3), "Yes");
    EXPECT_EQ(formrig::ScreenText(40, 10, 1), "│");
    // 1 is No and 2 is Yes. The entries follow the order of fieldName: first the two menu fields,
    // then the two character fields.
    EXPECT_EQ(useFieldChoices[0].selected, 2);
    EXPECT_EQ(useFieldChoices[1].selected, 1);
    EXPECT_EQ(useFieldChoices[2].selected, 1);
    EXPECT_EQ(useFieldChoices[3].selected, 2);
}

TEST_F(DefineFields, EscWithoutEditsSetsDbChangedAndKeepsCounts)
{
    userFields.menuChoiceCnt[1] = 3;
    for (int i = 0; i < 3; i++) strcpy(userFields.menuChoice[1][i], "x");
    userFields.charFieldUsed[0] = 1;
    KeyHandler tableBefore[KEY_TABLE_SIZE];
    // The screen binds keys of its own while it runs; the copy shows whether all of them are given
    // back.
    memcpy(tableBefore, keyTable, sizeof keyTable);

    // The first Esc closes the open Yes/No menu, the second leaves the screen.
    ASSERT_TRUE(Run(Keys()(KEY_ESC)(KEY_ESC)));
    EXPECT_EQ(dbChanged, 1);
    EXPECT_EQ(userFields.menuChoiceCnt[0], 0);
    // The count is worked out again from the choices, so three filled ones give 3 even though
    // nothing was edited.
    EXPECT_EQ(userFields.menuChoiceCnt[1], 3);
    EXPECT_EQ(userFields.charFieldUsed[0], 1);
    EXPECT_EQ(userFields.charFieldUsed[1], 0);
    EXPECT_EQ(memcmp(tableBefore, keyTable, sizeof keyTable), 0) << "keys left bound";
    EXPECT_EQ(ConSnapshotText().find("Define Fields"), std::string::npos) << "screen not cleared";
}

TEST_F(DefineFields, CountStopsAtTheFirstEmptyChoice)
{
    // Yes, a name, choice 1 filled, 2 empty, 3 filled.
    Keys k;
    // Y moves on to the name by itself, and the texts are left with Tab. The extra Tab passes over
    // choice 2. A single Esc ends the run, as no menu is open in a text field.
    k('Y')("Genre")(KEY_TAB)("Rock")(KEY_TAB)(KEY_TAB)("Jazz")(KEY_ESC);
    ASSERT_TRUE(Run(k));
    EXPECT_STREQ(userFields.fieldName[0], "Genre");
    EXPECT_STREQ(userFields.menuChoice[0][0], "Rock");
    EXPECT_STREQ(userFields.menuChoice[0][1], "");
    EXPECT_STREQ(userFields.menuChoice[0][2], "Jazz");
    EXPECT_EQ(userFields.menuChoiceCnt[0], 1);

    // Yes with an empty first choice counts 0 and shows No next time.
    strcpy(userFields.menuChoice[0][0], "");
    ASSERT_TRUE(Run(Keys()('Y')(KEY_ESC)));
    EXPECT_EQ(userFields.menuChoiceCnt[0], 0);
    // Opens the screen again just to look at it: Yes was chosen, but use is derived from the
    // count, which is 0.
    EXPECT_FALSE(Run(Keys()));
    EXPECT_EQ(formrig::ScreenText(34, 4, 3), "No ");
}

TEST_F(DefineFields, NoKeepsTheTextsButCountsZero)
{
    userFields.menuChoiceCnt[0] = 2;
    strcpy(userFields.fieldName[0], "Mood");
    strcpy(userFields.menuChoice[0][0], "Happy");
    strcpy(userFields.menuChoice[0][1], "Sad");
    ASSERT_TRUE(Run(Keys()('N')(KEY_ESC)));
    EXPECT_EQ(userFields.menuChoiceCnt[0], 0);
    // The texts stay in the definitions, so a field that is switched off can be taken up again
    // without typing them anew.
    EXPECT_STREQ(userFields.menuChoice[0][1], "Sad");
    EXPECT_FALSE(Run(Keys()));
    EXPECT_EQ(formrig::ScreenText(15, 6, 4), "Mood");
    EXPECT_EQ(formrig::ScreenText(17, 9, 3), "Sad");
}

TEST_F(DefineFields, CharacterFieldYesWithoutANameIsUsed)
{
    // Field 25 is the first character field's use choice.
    Keys k;
    k('N');
    // N has already moved to field 2, so 23 Tabs lead to field 25.
    for (int i = 2; i < 25; i++) k(KEY_TAB);
    k('Y')(KEY_ESC);
    ASSERT_TRUE(Run(k));
    // The last two keys read are Y, at index 24, and Esc, at 25, as Y moved on to the name.
    EXPECT_EQ(seenField[seenField.size() - 2], 24);
    EXPECT_EQ(seenField.back(), 25);
    EXPECT_EQ(userFields.charFieldUsed[0], 1);
    EXPECT_EQ(userFields.charFieldUsed[1], 0);
    EXPECT_STREQ(userFields.fieldName[2], "");
}

TEST_F(DefineFields, MovementWrapsDownAndStopsUp)
{
    // Close the first choice's menu with Esc, then Up, Left and Shift-Tab stay on field 1.
    ASSERT_FALSE(Run(Keys()(KEY_ESC)(KEY_UP)(KEY_LEFT)(KEY_SHIFT_TAB)));
    EXPECT_EQ(seenField.back(), 0);

    // From the last field, Down goes to the first.
    Keys k;
    k('N');
    // 26 Tabs from field 2 to 28, the last one.
    for (int i = 2; i < 28; i++) k(KEY_TAB);
    k("Label")(KEY_DOWN)(KEY_ESC)(KEY_ESC);
    ASSERT_TRUE(Run(k));
    // The last three keys are Down, read in the last field, and two Esc: one for the menu that
    // opens in the first field, one for the screen.
    EXPECT_EQ(seenField[seenField.size() - 3], 27);
    EXPECT_EQ(seenField[seenField.size() - 2], 0);
    EXPECT_STREQ(userFields.fieldName[3], "Label");
}

TEST_F(DefineFields, LongTextsAreCutToTheirWidths)
{
    Keys k;
    // A full field passes the typing on to the next. The name takes A to Q, 17 characters; RST and
    // the next eleven fill the 14 of choice 1, and the rest lands in choice 2.
    k('Y')("ABCDEFGHIJKLMNOPQRST")("0123456789abcdefg")(KEY_ESC);
    ASSERT_TRUE(Run(k));
    EXPECT_STREQ(userFields.fieldName[0], "ABCDEFGHIJKLMNOPQ");
    EXPECT_STREQ(userFields.menuChoice[0][0], "RST0123456789a");
    EXPECT_STREQ(userFields.menuChoice[0][1], "bcdefg");
}

} // namespace
