// The Define Fields screen: one form editing the four user-defined album
// fields in userFields (whether each is used, its name, and the ten choice
// texts of the two menu fields). Names take at most 17 characters, choices
// 14. The form is left only with Esc, which keeps every edit; then a used
// menu field's count is its number of choices up to the first empty one
// (0, not used, when the first is empty), a character field's use flag is
// its Yes/No, and dbChanged is set whether or not anything was edited.
// The screen clears what it drew when it ends.
#ifndef SPW_TOOLS_FIELDS_H
#define SPW_TOOLS_FIELDS_H

#include <cstdint>

#include "ui/forms.h"
#include "ui/windows.h"

enum {
    USER_FIELD_WINDOW_CNT = 8,
    USER_FIELD_LABEL_CNT = 10,
    USER_FIELD_FIELD_CNT = 28,
};

extern Form userFieldsForm;
extern Window *userFieldWindows[USER_FIELD_WINDOW_CNT];
// The four use choices: Menu Field 1, Menu Field 2, Character Field 1, 2
// (selected 1 No, 2 Yes).
extern ChoiceField useFieldChoices[4];

void DefineUserFields();
void UserFieldsFormDone();

#endif
