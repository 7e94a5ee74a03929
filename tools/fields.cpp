// The Define Fields screen.
#include "tools/fields.h"

#include "db/db.h"
#include "db/records.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/keys.h"
#include "ui/msgbox.h"

// Lets the user edit the definitions of two menu fields and two character fields in one form. The
// names and menu choices are edited in place, as their form fields point straight into userFields,
// so there is no copy to go back to. The Yes/No answers live in useFieldChoices instead:
// DefineUserFields loads them after BuildForm and turns them into counts and flags once
// UserFieldsFormDone has ended the wait.
enum {
    NAME_LEN = 17,
    CHOICE_LEN = 14,
};

Form userFieldsForm;
Window *userFieldWindows[USER_FIELD_WINDOW_CNT];

static const char *yesNoItems[2] = {"No", "Yes"};
ChoiceField useFieldChoices[4] = {
    {0, 0, 0, 2, yesNoItems, 1}, {0, 0, 0, 2, yesNoItems, 1},
    {0, 0, 0, 2, yesNoItems, 1}, {0, 0, 0, 2, yesNoItems, 1},
};

static uint8_t userFieldsDone;

static const struct {
    uint8_t x, y, width, height;
    int16_t rules, sides;
    const char *caption;
} windowPlace[USER_FIELD_WINDOW_CNT] = {
    {1, 1, 80, 25, BORDER_DOUBLE, BORDER_DOUBLE, " Define Fields "},
    {3, 2, 37, 18, BORDER_SINGLE, BORDER_NONE, " Menu Field 1 "},
    {41, 2, 38, 18, BORDER_SINGLE, BORDER_NONE, " Menu Field 2 "},
    {3, 19, 37, 6, BORDER_SINGLE, BORDER_NONE, " Character Field 1 "},
    {41, 19, 38, 6, BORDER_SINGLE, BORDER_NONE, " Character Field 2 "},
    {2, 24, 78, 1, BORDER_NONE, BORDER_NONE, nullptr},
    {40, 3, 1, 16, BORDER_NONE, BORDER_SINGLE, nullptr},
    {40, 20, 1, 5, BORDER_NONE, BORDER_SINGLE, nullptr},
};

static Label userFieldsLabels[USER_FIELD_LABEL_CNT] = {
    {2, 3, 0, "Do you want to use this field?"},  {2, 5, 0, "Field Name:"},  {2, 7, 0, "Menu Choices:"},
    {41, 3, 0, "Do you want to use this field?"}, {41, 5, 0, "Field Name:"}, {41, 7, 0, "Menu Choices:"},
    {2, 20, 0, "Do you want to use this field?"}, {2, 22, 0, "Field Name:"},
    {41, 20, 0, "Do you want to use this field?"}, {41, 22, 0, "Field Name:"},
};

static Field userFieldsFields[USER_FIELD_FIELD_CNT];
static StrField nameData[4];
static StrField choiceData[2][USER_MENU_CHOICES];

// Fills one field of the form; the links are set by BuildForm.
static void PlaceField(int n, uint8_t col, uint8_t row, uint8_t width, int16_t type, FieldData data)
{
    Field &f = userFieldsFields[n];
    f.col = col;
    f.row = row;
    f.width = width;
    f.type = type;
    f.fp = data;
}

static void BuildForm()
{
    // Run on every visit so that the colours follow the attribute set in use. The Yes/No
    // selections are not set here; the caller loads them before drawing.
    const ScreenAttrs &sa = screenAttrs;
    for (Label &l : userFieldsLabels) l.attr = sa.windowAttr;
    for (ChoiceField &c : useFieldChoices) {
        c.normalAttr = sa.menuAttr;
        c.selectAttr = sa.menuSelectAttr;
        c.hotAttr = sa.menuHotAttr;
    }

    // Menu fields: use, name and ten choices each, left then right.
    int n = 0;
    for (int k = 0; k < 2; k++) {
        // The right half repeats the left one 39 columns further on: the Yes/No field at 33 moves
        // to 72, the name at 14 to 53 and the choices at 16 to 55.
        uint8_t base = k == 0 ? 0 : 39;
        FieldData d;
        d.cField = &useFieldChoices[k];
        PlaceField(n++, (uint8_t)(33 + base), 3, 3, FIELD_CHOICE, d);
        nameData[k] = StrField{NAME_LEN, userFields.fieldName[k]};
        d.sField = &nameData[k];
        PlaceField(n++, (uint8_t)(14 + base), 5, NAME_LEN, FIELD_STRING, d);
        for (int i = 0; i < USER_MENU_CHOICES; i++) {
            choiceData[k][i] = StrField{CHOICE_LEN, userFields.menuChoice[k][i]};
            d.sField = &choiceData[k][i];
            PlaceField(n++, (uint8_t)(16 + base), (uint8_t)(7 + i), CHOICE_LEN, FIELD_STRING, d);
        }
    }
    // Character fields: use and name.
    for (int k = 0; k < 2; k++) {
        uint8_t base = k == 0 ? 0 : 39;
        FieldData d;
        d.cField = &useFieldChoices[2 + k];
        PlaceField(n++, (uint8_t)(33 + base), 20, 3, FIELD_CHOICE, d);
        nameData[2 + k] = StrField{NAME_LEN, userFields.fieldName[2 + k]};
        d.sField = &nameData[2 + k];
        PlaceField(n++, (uint8_t)(14 + base), 22, NAME_LEN, FIELD_STRING, d);
    }

    for (int i = 0; i < USER_FIELD_FIELD_CNT; i++) {
        Field &f = userFieldsFields[i];
        // Forward links form a ring: ten choices make 2 * 12 + 2 * 2 = 28 fields, and index 27
        // gives 28 % 28 = 0. Backward links do not wrap; the first field's leads to itself.
        Field *next = &userFieldsFields[(i + 1) % USER_FIELD_FIELD_CNT];
        Field *prev = &userFieldsFields[i == 0 ? 0 : i - 1];
        f.attr = sa.fieldAttr;
        f.activeAttr = sa.editAttr;
        // Right and left follow the same chain as down and up, so no link goes straight across
        // from a left-hand field to its right-hand twin.
        f.down = f.right = f.enter = f.tab = next;
        f.up = f.left = f.backTab = prev;
    }

    userFieldsForm.width = 78;
    userFieldsForm.height = 23;
    userFieldsForm.attr = sa.windowAttr;
    userFieldsForm.labelCnt = USER_FIELD_LABEL_CNT;
    userFieldsForm.labels = userFieldsLabels;
    userFieldsForm.fieldCnt = USER_FIELD_FIELD_CNT;
    userFieldsForm.fields = userFieldsFields;
    userFieldsForm.first = &userFieldsFields[0];
    userFieldsForm.window = nullptr;
    userFieldsForm.exitKey = 27;
    userFieldsForm.onExit = UserFieldsFormDone;
    userFieldsForm.top = 1;
}

void UserFieldsFormDone() { userFieldsDone = 1; }

void DefineUserFields()
{
    helpContext = HELP_USER_FIELDS;
    uint8_t a = screenAttrs.windowAttr;
    for (int i = 0; i < USER_FIELD_WINDOW_CNT; i++) {
        const auto &w = windowPlace[i];
        userFieldWindows[i] = WinOpen(w.x, w.y, w.width, w.height, a, 0, w.rules, w.sides, a);
        if (w.caption) WinCaption(userFieldWindows[i], CAPTION_TOP, ALIGN_CENTER, a, w.caption, 1);
    }
    WinCaption(userFieldWindows[0], CAPTION_BOTTOM, ALIGN_LEFT, a, " F1 - Help  Esc - Exit ", 0);

    BuildForm();
    for (int k = 0; k < 2; k++) {
        // A menu field has no flag of its own: a nonzero choice count is what marks it as in use.
        // Selections count from 1, so 1 is No and 2 is Yes.
        useFieldChoices[k].selected = userFields.menuChoiceCnt[k] != 0 ? 2 : 1;
        useFieldChoices[2 + k].selected = userFields.charFieldUsed[k] != 0 ? 2 : 1;
    }

    userFieldsDone = 0;
    WinSelect(userFieldWindows[0]);
    FormDraw(&userFieldsForm);
    FormRun(&userFieldsForm);
    while (!userFieldsDone) KeyProcess(1);
    WinCursor(CURSOR_HIDDEN);

    for (int k = 0; k < 2; k++) {
        int16_t cnt = 0;
        // Counts choices up to the first empty one: "CD", "", "LP" gives 1, and "LP" stays in its
        // slot uncounted. No gives 0 without clearing the texts. Yes with an empty first choice
        // also gives 0, so the field shows No on the next visit.
        if (useFieldChoices[k].selected == 2)
            while (cnt < USER_MENU_CHOICES && userFields.menuChoice[k][cnt][0] != 0) cnt++;
        userFields.menuChoiceCnt[k] = cnt;
        userFields.charFieldUsed[k] = (int16_t)(useFieldChoices[2 + k].selected == 2 ? 1 : 0);
    }
    // Set after every visit, edited or not, as nothing here compares the old values with the new.
    dbChanged = 1;

    // Taken by reference so that the null reaches the array and no closed window's pointer stays
    // behind.
    for (Window *&w : userFieldWindows) {
        WinClose(w, 1);
        w = nullptr;
    }
}
