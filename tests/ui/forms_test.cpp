/*
 * Draws forms on a virtual screen, feeds them scripted keys and reads back cells, colours and the
 * UI globals. Sheet gives a form of four linked string fields for editing and movement, TallSheet
 * a form of labels only for scrolling. Tests that run a form draw it first, because FormDraw ties
 * the form to the current window, then call FormRun and send keys. The UI state is global, so the
 * fixture resets it before each test.
 */
#include <gtest/gtest.h>

#include "ui/formrig.h"

using namespace formrig;

namespace {

// Four different values, so the colour of a cell tells which state it was drawn in.
const uint8_t WIN = 0x07, FLD = 0x1F, ACT = 0x70, LBL = 0x0E;

// A form in a borderless 40x10 window at the top-left corner, so window
// positions are screen positions.
struct Sheet {
    // data points into this array, and the form and the links point at other members, so a copied
    // Sheet would still refer to the original.
    char text[4][80];
    StrField data[4];
    Field fields[4];
    Label labels[4];
    Form form;
    Window *win;

    // height is the number of rows shown and top the first sheet row shown: Sheet(3, 2) shows
    // sheet rows 2 to 4.
    explicit Sheet(int height = 5, int top = 1)
    {
        // Has to come first: the loops below set only some members of each field, and the rest
        // must be zero.
        memset(this, 0, sizeof *this);
        for (int i = 0; i < 4; i++) {
            snprintf(text[i], sizeof text[i], "v%d", i);
            data[i] = StrField{10, text[i]};
            fields[i].col = 10;
            // Rows 1, 3, 5 and 7, so a low form has fields outside its visible band.
            fields[i].row = (uint8_t)(2 * i + 1);
            fields[i].attr = FLD;
            fields[i].activeAttr = ACT;
            fields[i].width = 10;
            fields[i].type = FIELD_STRING;
            fields[i].fp.sField = &data[i];
            labels[i] = Label{1, (uint8_t)(2 * i + 1), LBL, "Label"};
        }
        for (int i = 0; i < 4; i++) {
            // Down, Tab and Enter share one chain and Up and Shift-Tab the reverse one. The null
            // links at both ends are what ends the form as completed.
            fields[i].down = fields[i].tab = fields[i].enter = i < 3 ? &fields[i + 1] : nullptr;
            fields[i].up = fields[i].backTab = i > 0 ? &fields[i - 1] : nullptr;
        }
        form = Form{40, (uint8_t)height, WIN, 4, labels, 4, fields, &fields[0], nullptr, 27, OnExit,
                    (int16_t)top};
        win = WinOpen(1, 1, 40, 10, WIN, 0, BORDER_NONE, BORDER_NONE, WIN);
        // FormDraw takes the current window as the form's, so the window must be selected before
        // any draw.
        WinSelect(win);
    }
    ~Sheet() { CloseWindow(win); }
};

class Forms : public ::testing::Test {
protected:
    void SetUp() override { ResetUi(); }
};

// The fifth value of each Field is its width. A string is padded to the length in its StrField
// instead, so "abc" becomes six characters in a field of width 4. Numbers are right-aligned, and
// hex is cut to 16 bits: -1 gives FFFF.
TEST_F(Forms, FieldFormatByType)
{
    char str[80] = "abc";
    StrField sf{6, str};
    NumField num{9, 0, 5};
    NumField hex{0x7FFF, -0x7FFF, 255};
    NumField neg{0x7FFF, -0x7FFF, -1};
    ToggleField tog{0x0A, 0x0C, "On", 1};
    const char *items[] = {"First", "Second"};
    ChoiceField ch{0, 0, 0, 2, items, 0};
    struct Case {
        Field f;
        const char *want;
    } cases[] = {
        {Field{1, 1, 0, 0, 4, {}, {}, {}, {}, {}, {}, {}, FIELD_STRING, {.sField = &sf}}, "abc   "},
        {Field{1, 1, 0, 0, 1, {}, {}, {}, {}, {}, {}, {}, FIELD_DECIMAL, {.dField = &num}}, "5"},
        {Field{1, 1, 0, 0, 3, {}, {}, {}, {}, {}, {}, {}, FIELD_DECIMAL, {.dField = &num}}, "  5"},
        {Field{1, 1, 0, 0, 4, {}, {}, {}, {}, {}, {}, {}, FIELD_HEX, {.hField = &hex}}, "00FF"},
        {Field{1, 1, 0, 0, 4, {}, {}, {}, {}, {}, {}, {}, FIELD_HEX, {.hField = &neg}}, "FFFF"},
        {Field{1, 1, 0, 0, 4, {}, {}, {}, {}, {}, {}, {}, FIELD_TOGGLE, {.tField = &tog}}, "On  "},
        {Field{1, 1, 0, 0, 7, {}, {}, {}, {}, {}, {}, {}, FIELD_CHOICE, {.cField = &ch}}, "First  "},
    };
    for (auto &c : cases) {
        // The size has to come from FieldFormatSize: the string case needs 7 bytes with its
        // terminator, more than its width of 4 suggests.
        std::vector<char> buf((size_t)FieldFormatSize(&c.f));
        FieldFormat(buf.data(), &c.f);
        EXPECT_STREQ(buf.data(), c.want) << "type " << c.f.type;
    }
    // Formatting writes the corrected selection back into the ChoiceField.
    EXPECT_EQ(ch.selected, 1); // 0 is taken as 1
}

TEST_F(Forms, DrawShowsOnlyTheVisibleBandCutToFieldWidth)
{
    Sheet s(3, 2); // rows 2 to 4 visible: fields at rows 3 (shown on row 2)
    // The text is longer than the field is wide. The check below reads 11 cells from column 10, so
    // an overrun into column 20 would show.
    memset(s.text[1], 'x', 70);
    s.text[1][70] = '\0';
    s.data[1].len = 79;
    FormDraw(&s.form);
    EXPECT_EQ(s.form.window, s.win);
    EXPECT_EQ(ScreenText(1, 1, 20), std::string(20, ' ')); // row 1 is above the band
    EXPECT_EQ(ScreenText(1, 2, 5), "Label");
    EXPECT_EQ(ScreenText(10, 2, 11), std::string(10, 'x') + " "); // 10 of 70 shown
    EXPECT_EQ(ConCellAttr(10, 2), FLD);
    EXPECT_EQ(ScreenText(1, 4, 10), std::string(10, ' ')); // sheet row 5 is past the band
}

// A toggle takes its normal colour from the ToggleField, not from the field's attr, and the active
// colour overrides both.
TEST_F(Forms, ToggleColourFollowsSelection)
{
    Sheet s;
    ToggleField tog{0x0A, 0x0C, "Yes", 1};
    s.fields[0].type = FIELD_TOGGLE;
    s.fields[0].fp.tField = &tog;
    FieldDraw(&s.form, &s.fields[0], 0);
    EXPECT_EQ(ConCellAttr(10, 1), 0x0A);
    tog.selected = 0;
    FieldDraw(&s.form, &s.fields[0], 0);
    EXPECT_EQ(ConCellAttr(10, 1), 0x0C);
    FieldDraw(&s.form, &s.fields[0], 1);
    EXPECT_EQ(ConCellAttr(10, 1), ACT);
}

// A 19-row band over a sheet of 30 rows, one label per row.
struct TallSheet {
    // Holds the label texts, since the labels keep only pointers to them.
    char names[30][8];
    Label labels[30];
    Form form;
    Window *win;
    TallSheet()
    {
        for (int r = 0; r < 30; r++) {
            snprintf(names[r], sizeof names[r], "row%02d", r + 1);
            labels[r] = Label{1, (uint8_t)(r + 1), WIN, names[r]};
        }
        form = Form{40, 19, WIN, 30, labels, 0, nullptr, nullptr, nullptr, 27, OnExit, 1};
        win = WinOpen(1, 1, 40, 19, WIN, 0, BORDER_NONE, BORDER_NONE, WIN);
        WinSelect(win);
        FormDraw(&form);
        // Set by hand because FormScroll works on the current form and this form, having no
        // fields, is never run.
        curForm = &form;
    }
    ~TallSheet() { CloseWindow(win); }
};

// After scrolling by 3 the band is rows 4 to 22. Rows 4 to 19 were already on screen and 20 to 22
// are new, so screen rows 16 and 17 check both sides of the seam.
TEST_F(Forms, ScrollShiftsAndDrawsTheNewRows)
{
    TallSheet t;
    FormScroll(3);
    EXPECT_EQ(t.form.top, 4);
    EXPECT_EQ(ScreenText(1, 1, 5), "row04");
    EXPECT_EQ(ScreenText(1, 16, 5), "row19");
    EXPECT_EQ(ScreenText(1, 17, 5), "row20");
    EXPECT_EQ(ScreenText(1, 19, 5), "row22");
    FormScroll(-2);
    EXPECT_EQ(t.form.top, 2);
    EXPECT_EQ(ScreenText(1, 1, 5), "row02");
    EXPECT_EQ(ScreenText(1, 19, 5), "row20");
}

// A shift of 25 exceeds the 19-row band, so no old row may survive, not even below row 30 where
// nothing is drawn.
TEST_F(Forms, ScrollByMoreThanAWindowDrawsExactlyTheNewBand)
{
    TallSheet t;
    FormScroll(25); // rows 26 to 44: only 26 to 30 exist
    EXPECT_EQ(t.form.top, 26);
    EXPECT_EQ(ScreenText(1, 1, 5), "row26");
    EXPECT_EQ(ScreenText(1, 5, 5), "row30");
    EXPECT_EQ(ScreenText(1, 6, 5), "     ");
}

TEST_F(Forms, ExitKeysSetFormExitKeyAfterStoringTheText)
{
    // Static because onExit is a plain function pointer and its lambda can't capture.
    static Sheet *sp;
    static std::string storedAtExit;
    struct Case {
        std::vector<int> keys;
        int exitKey;
    } cases[] = {
        {{'Z', 27}, 27},                                 // Esc
        {{'Z', KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER}, 0}, // off the last field
    };
    for (auto &c : cases) {
        ResetUi();
        Sheet s;
        sp = &s;
        s.form.onExit = [] {
            storedAtExit = sp->text[0];
            OnExit();
        };
        FormDraw(&s.form);
        FormRun(&s.form);
        Keys(c.keys);
        EXPECT_EQ(doneCount, 1);
        EXPECT_EQ(formExitKey, c.exitKey);
        // Overwrite mode is on after the reset, so 'Z' replaces the 'v' of "v0". Seeing it inside
        // onExit shows the text is stored before the callback runs.
        EXPECT_EQ(storedAtExit, "Z0");
        EXPECT_EQ(curForm, nullptr);
        EXPECT_EQ(keyTable[27], nullptr);
        EXPECT_EQ(keyTable['a'], nullptr);
        EXPECT_EQ(keyTable[KEY_DOWN], nullptr);
        EXPECT_EQ(ConCellAttr(10, 1), FLD); // drawn back in its normal colour
    }
}

// Each Keys call stops when its script ends and leaves the form running, so the next call carries
// on from the same field.
TEST_F(Forms, LinksMoveAndActivationScrollsTheFieldIntoView)
{
    Sheet s(3, 1); // rows 1-3 visible; fields at rows 1, 3, 5, 7
    FormDraw(&s.form);
    FormRun(&s.form);
    EXPECT_EQ(curField, &s.fields[0]);
    Keys({KEY_TAB});
    EXPECT_EQ(curField, &s.fields[1]);
    Keys({KEY_DOWN});
    EXPECT_EQ(curField, &s.fields[2]);
    // Row 5 is brought to the bottom of a three-row band: 5 - 3 + 1 = 3.
    EXPECT_EQ(s.form.top, 3); // row 5 became the last visible row
    EXPECT_EQ(ConCellAttr(10, 3), ACT);
    Keys({KEY_SHIFT_TAB, KEY_UP});
    EXPECT_EQ(curField, &s.fields[0]);
    EXPECT_EQ(s.form.top, 1);
    Keys({KEY_UP}); // null link: the form ends as completed
    EXPECT_EQ(formExitKey, 0);
    EXPECT_EQ(curField, &s.fields[0]); // still names the last field
}

TEST_F(Forms, EraseDetachesTheWindowAndRunSelectsTheScreen)
{
    Sheet s;
    FormDraw(&s.form);
    FormErase(&s.form);
    EXPECT_EQ(s.form.window, nullptr);
    EXPECT_EQ(ScreenText(1, 1, 20), std::string(20, ' '));
    FormRun(&s.form);
    EXPECT_EQ(WinCurrent(), nullptr);
    Keys({27});
    EXPECT_EQ(formExitKey, 27);
}

// The handler ends the form and starts it again before returning. The exit raises doneCount to 1,
// which stops Keys, while the second run is already active with its keys bound.
TEST_F(Forms, RunAgainFromAKeyHandlerResumesOnTheField)
{
    static Sheet *sp;
    Sheet s;
    sp = &s;
    KeyBind("/?", [](int16_t) { // a screen's F5: end the form, then run it again there
        Field *f = curField;
        FormExit(27);
        // FormRun starts on form.first, so this makes it resume where the user was.
        sp->form.first = f;
        FormRun(&sp->form);
    });
    FormDraw(&s.form);
    FormRun(&s.form);
    Keys({KEY_TAB, KEY_TAB, KEY_F5});
    EXPECT_EQ(doneCount, 1);
    EXPECT_EQ(curField, &s.fields[2]);
    EXPECT_EQ(keyTable[27], FormExit);
    Keys({27});
    EXPECT_EQ(doneCount, 2);
}

} // namespace
