// Forms: fixed labels and editable fields laid out in sheet rows inside a
// window, with vertical scrolling to keep the field being edited in view.
//
// A screen defines its Form, Labels, Fields and per-type data records as
// its own data and points the fields at its variables. To run a form:
// open a window sized from `width` x `height`, select it, FormDraw,
// FormRun, then KeyProcess(1) until the form's onExit has set the screen's
// done flag, and close the window. formExitKey then tells how it ended:
// 0 when the user moved off its fields, 27 after Esc (or when a screen's
// key handler ended it with FormExit(27)). Editing of the active field is
// ui/editfld.
#ifndef SPW_UI_FORMS_H
#define SPW_UI_FORMS_H

#include <cstdint>

struct Window;

enum {
    FIELD_STRING = 0,
    FIELD_DECIMAL = 1,
    FIELD_HEX = 2,
    FIELD_TOGGLE = 3,
    FIELD_CHOICE = 4,
    FIELD_DISPLAY = 5,
};

struct StrField {
    int16_t len; // most characters the text may have
    char *str;   // buffer of len + 1 bytes, terminated text
};

struct NumField {
    int16_t hi;    // upper bound
    int16_t lo;    // lower bound
    int16_t value;
};

struct ToggleField {
    uint8_t onAttr;   // colour when selected
    uint8_t offAttr;  // colour when not selected
    const char *text; // text shown
    uint8_t selected; // 1 selected, 0 not
};

struct ChoiceField {
    uint8_t normalAttr;  // menu text and frame
    uint8_t selectAttr;  // menu selection bar
    uint8_t hotAttr;     // menu hot letters
    uint8_t itemCnt;
    const char **items;  // itemCnt choice texts
    uint8_t selected;    // chosen item, 1-based; 0 is taken as 1
};

union FieldData {
    StrField *sField;    // FIELD_STRING, FIELD_DISPLAY
    NumField *dField;    // FIELD_DECIMAL
    NumField *hField;    // FIELD_HEX
    ToggleField *tField; // FIELD_TOGGLE
    ChoiceField *cField; // FIELD_CHOICE
};

struct Field {
    uint8_t col;        // window column of the first character, 1-based
    uint8_t row;        // sheet row
    uint8_t attr;       // colour while not edited
    uint8_t activeAttr; // colour while edited
    uint8_t width;      // screen columns occupied
    // Neighbours; null means moving that way ends the form.
    Field *up, *down, *left, *right, *enter, *tab, *backTab;
    int16_t type;       // FIELD_*
    FieldData fp;
};

struct Label {
    uint8_t col;  // window column, 1-based
    uint8_t row;  // sheet row
    uint8_t attr;
    const char *text;
};

typedef void (*FormExitFunc)();

struct Form {
    uint8_t width;      // window width (read by the screens)
    uint8_t height;     // visible sheet rows
    uint8_t attr;       // window colour (read by the screens)
    int16_t labelCnt;
    Label *labels;
    int16_t fieldCnt;
    Field *fields;
    Field *first;       // field activated by FormRun; never null
    Window *window;     // window last drawn in (FormDraw), null after FormErase
    uint8_t exitKey;    // ordinary key that ends the form (27)
    FormExitFunc onExit; // called after the form has ended; never null
    int16_t top;        // sheet row shown on the window's first row
};

extern Form *curForm;      // the running form, null when none
extern int16_t formExitKey; // 0 completed, else the key given to FormExit

void FormDraw(Form *form);
void FormRun(Form *form);
void FormExit(int16_t key); // key handler form
void FormErase(Form *form);
void FormScroll(int16_t n);
// Writes the field's value as display text into buf, which must hold
// FieldFormatSize(field) bytes. A choice field's selected 0 becomes 1.
void FieldFormat(char *buf, Field *field);
int FieldFormatSize(const Field *field);
void FieldDraw(Form *form, Field *field, uint8_t active);
void FormDrawLabel(Form *form, Label *label);

#endif
