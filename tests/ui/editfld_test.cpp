/*
 * Drives the form field editor with scripted keys and checks the edit buffer, the screen cells,
 * the stored values and the key bindings. A test builds a rig of two linked fields, draws and
 * starts the form, then sends keys that act on shared globals such as curField, fieldPos and
 * keyTable. Edits reach the caller's data when a field is left, not while typing. Since those
 * globals outlive a rig, they are reset before a test and again between cases that need a fresh
 * start.
 */
#include <gtest/gtest.h>

#include "ui/formrig.h"

using namespace formrig;

namespace {

// Three different attributes, so a cell's colour tells window background, idle field and active
// field apart.
const uint8_t WIN = 0x07, FLD = 0x1F, ACT = 0x70;

// Two fields on one row of a borderless window at the screen's top-left:
// fields[0] at column 5, fields[1] (its right/tab/enter link) at column 30.
// Both are string fields unless a test retypes them.
struct Rig {
    char text[2][100];
    StrField data[2];
    NumField num[2];
    Field fields[2];
    Form form;
    Window *win;

    // len0 is the length of the text and width0 the columns shown; a length above the width makes
    // the field slide.
    Rig(const char *t0, int len0, int width0)
    {
        // Clears each link and option not set below. The tests rely on the null right link of
        // fields[1], which ends the form.
        memset(this, 0, sizeof *this);
        snprintf(text[0], sizeof text[0], "%s", t0);
        snprintf(text[1], sizeof text[1], "next");
        data[0] = StrField{(int16_t)len0, text[0]};
        data[1] = StrField{10, text[1]};
        int cols[2] = {5, 30}, widths[2] = {width0, 10};
        for (int i = 0; i < 2; i++) {
            Field &f = fields[i];
            f.col = (uint8_t)cols[i];
            f.row = 1;
            f.attr = FLD;
            f.activeAttr = ACT;
            f.width = (uint8_t)widths[i];
            f.type = FIELD_STRING;
            f.fp.sField = &data[i];
        }
        fields[0].right = fields[0].tab = fields[0].enter = &fields[1];
        fields[1].left = fields[1].backTab = &fields[0];
        form = Form{80, 3, WIN, 0, nullptr, 2, fields, &fields[0], nullptr, 27, OnExit, 1};
        // At 1,1 and without a border, window and screen positions agree: the field at column 5,
        // row 1 is read back with ScreenText(5, 1, ...).
        win = WinOpen(1, 1, 80, 3, WIN, 0, BORDER_NONE, BORDER_NONE, WIN);
        WinSelect(win);
    }
    ~Rig() { CloseWindow(win); }
    // FormRun returns with the form still active; the keys sent afterwards do the editing.
    void Run()
    {
        FormDraw(&form);
        FormRun(&form);
    }
};

class EditFld : public ::testing::Test {
protected:
    void SetUp() override { ResetUi(); }
};

// The buffer is padded with blanks to the field length, but the stored text is not. After three
// characters the cursor is at column 5 + 3 = 8.
TEST_F(EditFld, OverwriteTypingAdvancesAndLeavingStores)
{
    Rig r("", 10, 10);
    r.Run();
    Type("abc");
    EXPECT_EQ(Buffer(), "abc       ");
    EXPECT_EQ(fieldPos, 3);
    EXPECT_EQ(ScreenText(5, 1, 4), "abc ");
    EXPECT_EQ(ConWhereX(), 8);
    Keys({KEY_TAB});
    EXPECT_EQ(curField, &r.fields[1]);
    EXPECT_STREQ(r.text[0], "abc");
    // Index 10 is included: the terminator behind a full ten-character text must be intact too.
    for (int i = 3; i <= 10; i++)
        EXPECT_EQ(r.text[0][i], '\0');
    EXPECT_EQ(ConCellAttr(5, 1), FLD);
}

// The x goes in at position 0 and pushes the j out of the ten places. No reset comes between the
// two forms, because insert mode must survive both the move to the next field and the end of the
// form.
TEST_F(EditFld, InsertModeLosesTheLastCharacterAndLastsForTheRun)
{
    Rig r("abcdefghij", 10, 10);
    r.Run();
    Keys({KEY_INS, 'x'});
    EXPECT_EQ(Buffer(), "xabcdefghi");
    EXPECT_EQ(editCursor, CURSOR_SOLID);
    Keys({KEY_TAB});
    EXPECT_EQ(insertMode, 1); // next field
    Keys({27});
    Rig again("12", 10, 10); // next form
    again.Run();
    Keys({'0'});
    EXPECT_EQ(Buffer(), "012       ");
    Keys({KEY_INS});
    EXPECT_EQ(editCursor, CURSOR_NORMAL);
    Keys({27});
}

// Positions count from 0. Two rights and a backspace on "abc" remove the b and leave position 1.
// End goes just behind the text, 3 for "abc", but stops at 9 when all ten places are filled. Both
// ctrl keys clear from the cursor to the end.
TEST_F(EditFld, EditingKeys)
{
    struct Case {
        const char *name;
        const char *text;
        std::vector<int> keys;
        const char *buffer;
        int pos;
    } cases[] = {
        {"backspace at 0", "abc", {KEY_BACKSPACE}, "abc       ", 0},
        {"backspace", "abc", {KEY_RIGHT, KEY_RIGHT, KEY_BACKSPACE}, "ac        ", 1},
        {"del", "abc", {KEY_DEL}, "bc        ", 0},
        {"del at last", "abcdefghij", {KEY_END, KEY_DEL}, "abcdefghi ", 9},
        {"end after text", "abc", {KEY_END}, "abc       ", 3},
        {"end full", "abcdefghij", {KEY_END}, "abcdefghij", 9},
        {"end blank", "", {KEY_END}, "          ", 0},
        {"home", "abc", {KEY_END, KEY_HOME}, "abc       ", 0},
        {"ctrl-backspace", "abcdef", {KEY_RIGHT, KEY_RIGHT, KEY_CTRL_BACKSPACE}, "ab        ", 2},
        {"ctrl-del", "abcdef", {KEY_RIGHT, KEY_CTRL_DEL}, "a         ", 1},
        {"code 1FFh", "abcdef", {KEY_EXTENDED + 0xFF}, "          ", 0},
        {"left stays inside", "abc", {KEY_RIGHT, KEY_LEFT}, "abc       ", 0},
    };
    for (auto &c : cases) {
        // The previous case left its form running, so its bindings and position must go before the
        // next rig starts.
        ResetUi();
        Rig r(c.text, 10, 10);
        r.Run();
        Keys(c.keys);
        EXPECT_EQ(curField, &r.fields[0]) << c.name;
        EXPECT_EQ(Buffer(), c.buffer) << c.name;
        EXPECT_EQ(fieldPos, c.pos) << c.name;
        EXPECT_EQ(ScreenText(5, 1, 10), c.buffer) << c.name;
    }
}

// End on nine characters gives position 9, the last place, so the j fills the field and follows
// the right link. In "next", End gives 4 and five rights give 9; the blanks between are stored
// with the z.
TEST_F(EditFld, TypingIntoTheLastPlaceMovesOnOrEndsTheForm)
{
    Rig r("abcdefghi", 10, 10);
    r.Run();
    Keys({KEY_END, 'j'});
    EXPECT_EQ(curField, &r.fields[1]);
    EXPECT_STREQ(r.text[0], "abcdefghij");
    // On the second field, whose right link is null, the form ends with 0.
    Keys({KEY_END, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, 'z'});
    EXPECT_EQ(doneCount, 1);
    EXPECT_EQ(formExitKey, 0);
    EXPECT_STREQ(r.text[1], "next     z");
}

// With 30 columns, positions 0 to 29 fit unmoved. Position 30 shifts the view by one, so it shows
// characters 1 to 30 while the cursor stays at column 34.
TEST_F(EditFld, LongTextSlidesSideways)
{
    std::string t;
    for (int i = 0; i < 79; i++)
        t += (char)('A' + i % 26);
    Rig r(t.c_str(), 79, 30);
    r.Run();
    for (int i = 0; i < 29; i++)
        Keys({KEY_RIGHT});
    EXPECT_EQ(ScreenText(5, 1, 30), t.substr(0, 30));
    EXPECT_EQ(ConWhereX(), 5 + 29);
    Keys({KEY_RIGHT}); // position 30 comes into the last column
    EXPECT_EQ(ScreenText(5, 1, 30), t.substr(1, 30));
    EXPECT_EQ(ConWhereX(), 5 + 29);
    EXPECT_EQ(ScreenText(35, 1, 1), " "); // nothing past the field's width
    Keys({KEY_HOME});
    EXPECT_EQ(ScreenText(5, 1, 30), t.substr(0, 30));
    EXPECT_EQ(ConWhereX(), 5);
}

TEST_F(EditFld, NumberFields)
{
    Rig r("", 10, 10);
    // The initialiser gives the upper bound, the lower bound and the value, in that order.
    r.num[0] = NumField{9, 0, 5};
    r.fields[0].type = FIELD_DECIMAL;
    r.fields[0].width = 1;
    r.fields[0].fp.dField = &r.num[0];
    r.num[1] = NumField{255, 0, 0x1A};
    r.fields[1].type = FIELD_HEX;
    r.fields[1].width = 2;
    r.fields[1].fp.hField = &r.num[1];
    r.Run();
    EXPECT_EQ(Buffer(), "5");
    Keys({'x', 'a'}); // not a digit: unbound
    EXPECT_EQ(Buffer(), "5");
    Keys({KEY_DEL, KEY_TAB}); // blanked: keeps the old value
    EXPECT_EQ(r.num[0].value, 5);
    EXPECT_EQ(Buffer(), "1A");
    EXPECT_EQ(keyTable['7'], FieldChar);
    EXPECT_EQ(keyTable['f'], FieldChar);
    EXPECT_EQ(keyTable['g'], nullptr);
    // Both cases of a hex digit are accepted. The E fills the second and last place, and with no
    // right link the form ends with 0 and stores FEh.
    Keys({'f', 'E'});
    EXPECT_EQ(formExitKey, 0);
    EXPECT_EQ(r.num[1].value, 0xFE);
}

// The one-column field is left as soon as the 7 is typed, so the value is checked at once against
// the upper bound of 5. The rig is built inside the lambda because the check ends the process,
// which EXPECT_EXIT runs as a child.
TEST_F(EditFld, DecimalOutsideItsBoundsIsABrokenInvariant)
{
    auto typeSeven = [] {
        Rig r("", 10, 10);
        r.num[0] = NumField{5, 0, 1};
        r.fields[0].type = FIELD_DECIMAL;
        r.fields[0].width = 1;
        r.fields[0].fp.dField = &r.num[0];
        r.Run();
        Keys({'7'});
    };
    EXPECT_EXIT(typeSeven(), ::testing::ExitedWithCode(3),
                "fp->fp.dField->value >= fp->fp.dField->lo.*editfld");
}

const char *const choiceItems[] = {"Red", "Green", "Blue"};

struct ChoiceRig : Rig {
    ChoiceField choice;
    ChoiceRig() : Rig("", 10, 10)
    {
        // The last value is the selected item, counted from 1, so the field starts on "Red".
        choice = ChoiceField{0x30, 0x4F, 0x3E, 3, (const char **)choiceItems, 1};
        fields[0].type = FIELD_CHOICE;
        fields[0].width = 6;
        fields[0].fp.cField = &choice;
        // Gives the first field a link backwards as well, so that leaving by left or shift-tab
        // also lands on fields[1].
        fields[0].left = fields[0].backTab = &fields[1];
    }
};

TEST_F(EditFld, ChoicePickStoresAndMovesToEnter)
{
    ChoiceRig r;
    r.Run();
    ASSERT_NE(curMenu, nullptr);
    EXPECT_EQ(fieldMenuOpen, 1);
    EXPECT_EQ(curMenu->window->info.left, 5 + 6); // just right of the field
    Keys({KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(r.choice.selected, 2);
    EXPECT_EQ(curMenu, nullptr);
    EXPECT_EQ(curField, &r.fields[1]);
    EXPECT_EQ(ScreenText(5, 1, 6), "Green ");
    EXPECT_EQ(ConCellAttr(5, 1), FLD);
    Keys({27});
}

// Down has moved the highlight to "Green" before the menu is left, so selected staying 1 shows
// that moving the highlight stores nothing. Esc closes just the menu; a later Esc ends the form.
TEST_F(EditFld, ChoiceMenuLeftWithoutAPick)
{
    struct Case {
        const char *name;
        int key;
        bool moves;
    } cases[] = {
        {"tab", KEY_TAB, true},
        {"shift-tab", KEY_SHIFT_TAB, true},
        {"left", KEY_LEFT, true},
        {"right", KEY_RIGHT, true},
        {"esc", 27, false},
    };
    for (auto &c : cases) {
        ResetUi();
        ChoiceRig r;
        r.Run();
        Keys({KEY_DOWN, c.key});
        EXPECT_EQ(r.choice.selected, 1) << c.name;
        EXPECT_EQ(curMenu, nullptr) << c.name;
        EXPECT_EQ(fieldMenuOpen, 0) << c.name;
        EXPECT_EQ(doneCount, 0) << c.name;
        EXPECT_EQ(curField, c.moves ? &r.fields[1] : &r.fields[0]) << c.name;
        if (!c.moves) {
            // Active without a menu or a buffer: the buffer keys do nothing,
            // the movement keys still move.
            EXPECT_EQ(fieldString, nullptr);
            Keys({KEY_DEL, KEY_BACKSPACE, KEY_HOME, KEY_END, KEY_CTRL_DEL, KEY_CTRL_BACKSPACE});
            EXPECT_EQ(ScreenText(5, 1, 6), "Red   ");
            EXPECT_EQ(ConCellAttr(5, 1), ACT);
            Keys({KEY_TAB});
            EXPECT_EQ(curField, &r.fields[1]);
        }
        Keys({27});
        EXPECT_EQ(formExitKey, 27) << c.name;
        EXPECT_EQ(keyTable[KEY_TAB], nullptr) << c.name;
    }
}

TEST_F(EditFld, BufferKeysUnderAnOpenChoiceMenuLeaveTheMenuAlone)
{
    ChoiceRig r;
    r.Run();
    ASSERT_NE(curMenu, nullptr);
    // Takes text and attributes together, since a moved highlight could change the colours alone.
    auto rows = [] {
        std::vector<std::string> v;
        for (int y = 1; y <= 5; y++) {
            v.push_back(ScreenText(1, y, 30));
            for (int x = 1; x <= 30; x++)
                v.back() += (char)ConCellAttr(x, y);
        }
        return v;
    };
    std::vector<std::string> before = rows();
    for (int key : {KEY_DEL, KEY_DEL, KEY_CTRL_DEL, KEY_CTRL_BACKSPACE}) {
        Keys({key});
        EXPECT_EQ(rows(), before) << "key " << key;
    }
    EXPECT_NE(curMenu, nullptr);
    Keys({KEY_DOWN, KEY_ENTER}); // the menu still works
    EXPECT_EQ(r.choice.selected, 2);
    EXPECT_EQ(ScreenText(5, 1, 6), "Green ");
    Keys({27});
}

TEST_F(EditFld, FormEndedWhileAChoiceMenuIsOpen)
{
    // A handler passed as a plain function cannot capture locals, hence the static. It is cleared
    // by hand because it keeps its value if the test is repeated.
    static bool screenKeyRan;
    screenKeyRan = false;
    KeyBind("/?", [](int16_t) { // a screen's F5 ends the form under the open menu
        screenKeyRan = true;
        FormExit(27);
    });
    ChoiceRig r;
    r.Run();
    ASSERT_NE(curMenu, nullptr);
    Keys({KEY_F5});
    EXPECT_TRUE(screenKeyRan);
    EXPECT_EQ(doneCount, 1);
    EXPECT_EQ(formExitKey, 27);
    EXPECT_EQ(curMenu, nullptr);
    EXPECT_EQ(ConCellAttr(5, 1), FLD);
    EXPECT_EQ(ScreenText(11, 2, 6), "      "); // the menu box is gone
    // Covers keys of the form, the menu and the buffer, with the first letters of "Red" and
    // "Green": a binding left here would act on a form that has ended.
    for (int k : std::vector<int>{27, KEY_ENTER, KEY_TAB, KEY_UP, KEY_DOWN, KEY_HOME, KEY_DEL, (int)'r', (int)'g'})
        EXPECT_EQ(keyTable[k], nullptr) << k;
    EXPECT_NE(keyTable[KEY_F5], nullptr); // the screen's own key stays
}

TEST_F(EditFld, ToggleMenu)
{
    Rig r("", 10, 10);
    // The form keeps a pointer to tog, so the Esc at the end must finish the form while tog still
    // exists.
    ToggleField tog{0x2F, 0x07, "Option", 1};
    r.fields[0].type = FIELD_TOGGLE;
    r.fields[0].width = 6;
    r.fields[0].fp.tField = &tog;
    r.Run();
    ASSERT_NE(curMenu, nullptr);
    Keys({KEY_DOWN, KEY_ENTER}); // "Unselect"
    EXPECT_EQ(tog.selected, 0);
    EXPECT_EQ(curField, &r.fields[1]);
    // An unselected toggle is drawn in its own second attribute, not in the field's FLD.
    EXPECT_EQ(ConCellAttr(5, 1), 0x07);
    Keys({KEY_SHIFT_TAB});
    ASSERT_NE(curMenu, nullptr);
    Keys({KEY_BACKSPACE}); // closes the menu, then does nothing at position 0
    EXPECT_EQ(curMenu, nullptr);
    EXPECT_EQ(curField, &r.fields[0]);
    EXPECT_EQ(tog.selected, 0);
    Keys({KEY_RIGHT});
    EXPECT_EQ(curField, &r.fields[1]);
    Keys({27});
}

// Del does change the buffer and the screen here, but leaving redraws the field from the untouched
// text, so "shown" comes back.
TEST_F(EditFld, DisplayOnlyFieldIsNeverStored)
{
    Rig r("shown", 10, 10);
    r.fields[0].type = FIELD_DISPLAY;
    r.Run();
    EXPECT_FALSE(ConCursorVisible());
    Keys({'x'});
    EXPECT_EQ(Buffer(), "shown     ");
    Keys({KEY_DEL});
    EXPECT_EQ(ScreenText(5, 1, 5), "hown ");
    Keys({KEY_RIGHT}); // at once to the right link
    EXPECT_EQ(curField, &r.fields[1]);
    EXPECT_STREQ(r.text[0], "shown");
    EXPECT_EQ(ScreenText(5, 1, 5), "shown");
    Keys({27});
}

} // namespace
