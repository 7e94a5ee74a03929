// Forms: drawing labels and fields, value formatting, vertical scrolling,
// starting and ending a form.
#include "ui/forms.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/assert.h"
#include "platform/console.h"
#include "ui/editfld.h"
#include "ui/keys.h"
#include "ui/windows.h"

// Draws the part of a form's sheet that fits its window and starts and ends the editing of its
// fields. Labels and fields share one path: RowVisible drops rows out of view, and PutAt writes at
// the row counted from the form's top. FieldFormat turns data into text both for drawing and for
// the edit buffer. FormDraw must come before FormRun, since it records the window that FormRun
// selects. FormRun sets curForm, on which scrolling and field editing depend, and FormExit clears
// it.
Form *curForm = nullptr;
int16_t formExitKey = 0;

static int MaxInt(int a, int b) { return a > b ? a : b; }

// Also writes the default of 1 back into the data when selected is 0. A missing list, an index
// past itemCnt or a null item gives an empty text.
static const char *ChoiceText(ChoiceField *c)
{
    if (c->selected == 0)
        c->selected = 1;
    if (c->items == nullptr || c->selected > c->itemCnt || c->items[c->selected - 1] == nullptr)
        return "";
    return c->items[c->selected - 1];
}

// Counts the terminator, and the longest possible number even in a narrow field: 6 characters for
// "-32768", 4 for "FFFF".
int FieldFormatSize(const Field *field)
{
    switch (field->type) {
    case FIELD_STRING:
    case FIELD_DISPLAY:
        return MaxInt(field->fp.sField->len, (int)strlen(field->fp.sField->str)) + 1;
    case FIELD_DECIMAL:
        return MaxInt(field->width, 6) + 1;
    case FIELD_HEX:
        return MaxInt(field->width, 4) + 1;
    case FIELD_TOGGLE:
        return MaxInt(field->width, (int)strlen(field->fp.tField->text)) + 1;
    case FIELD_CHOICE:
        return MaxInt(field->width, (int)strlen(ChoiceText(field->fp.cField))) + 1;
    default:
        return 1;
    }
}

void FieldFormat(char *buf, Field *field)
{
    size_t n = (size_t)FieldFormatSize(field);
    buf[0] = '\0';
    switch (field->type) {
    case FIELD_STRING:
    case FIELD_DISPLAY:
        snprintf(buf, n, "%-*s", (int)field->fp.sField->len, field->fp.sField->str);
        break;
    case FIELD_DECIMAL:
        snprintf(buf, n, "%*d", (int)field->width, (int)field->fp.dField->value);
        break;
    case FIELD_HEX:
        // The cast to 16 bits keeps a negative value at four digits: -1 prints as FFFF. Shorter
        // values are filled with zeros, so 26 in width 4 is 001A.
        snprintf(buf, n, "%0*X", (int)field->width, (unsigned)(uint16_t)field->fp.hField->value);
        break;
    case FIELD_TOGGLE:
        snprintf(buf, n, "%-*s", (int)field->width, field->fp.tField->text);
        break;
    case FIELD_CHOICE:
        snprintf(buf, n, "%-*s", (int)field->width, ChoiceText(field->fp.cField));
        break;
    default:
        break;
    }
}

static bool RowVisible(const Form *form, int row)
{
    return row >= form->top && row < form->top + form->height;
}

// Writes text at window column col, row row of the current output window in
// attr, cut at the window's right edge (no wrapping, no scrolling); the
// cursor ends after the text.
static void PutAt(int col, int row, const char *text, size_t len, uint8_t attr)
{
    TextInfo ti;
    ConGetTextInfo(&ti);
    int width = ti.right - ti.left + 1;
    int height = ti.bottom - ti.top + 1;
    if (col < 1 || row < 1 || row > height || col > width)
        return;
    // Columns left including col itself: column 75 in a window of width 80 leaves 6.
    size_t room = (size_t)(width - col + 1);
    if (len > room)
        len = room;
    ConTextAttr(attr);
    if (len > 0) {
        Cell cells[256];
        for (size_t i = 0; i < len; i++)
            cells[i] = (Cell)((uint8_t)text[i] | (attr << 8));
        int x = ti.left + col - 1, y = ti.top + row - 1;
        ConPutText(x, y, x + (int)len - 1, y, cells);
    }
    int endCol = col + (int)len;
    // Held at the last column when the text reaches the right edge, so the cursor stays inside the
    // window.
    ConGotoXY(endCol <= width ? endCol : width, row);
}

// Draws from the field's data, not from the edit buffer, so edited text must be stored first to
// appear here. The active flag changes only the colour.
void FieldDraw(Form *form, Field *field, uint8_t active)
{
    if (!RowVisible(form, field->row))
        return;
    uint8_t attr;
    if (active)
        attr = field->activeAttr;
    else if (field->type == FIELD_TOGGLE)
        attr = field->fp.tField->selected ? field->fp.tField->onAttr : field->fp.tField->offAttr;
    else
        attr = field->attr;
    char *s = (char *)malloc((size_t)FieldFormatSize(field));
    SPW_ASSERT(s != NULL, "forms", 214);
    FieldFormat(s, field);
    size_t len = strlen(s);
    if (len > field->width)
        len = field->width;
    PutAt(field->col, field->row - form->top + 1, s, len, attr);
    free(s);
}

void FormDrawLabel(Form *form, Label *label)
{
    if (!RowVisible(form, label->row))
        return;
    PutAt(label->col, label->row - form->top + 1, label->text, strlen(label->text), label->attr);
}

void FormDraw(Form *form)
{
    for (int i = 0; i < form->labelCnt; i++)
        FormDrawLabel(form, &form->labels[i]);
    // Fields come after the labels, so a field wins where the two overlap.
    for (int i = 0; i < form->fieldCnt; i++)
        FieldDraw(form, &form->fields[i], 0);
    form->window = WinCurrent();
}

// Moves the view n rows down the sheet, or up if n is negative, and redraws only the rows that
// came into view.
void FormScroll(int16_t n)
{
    Form *form = curForm;
    if (n == 0 || form == nullptr)
        return;
    WinScroll(n);
    int from, to;
    // Worked out from the old top: top 1, height 10 and n 4 expose rows 11 to 14; top 5 and n -2
    // expose rows 3 and 4.
    if (n < 0) {
        from = form->top + n;
        to = form->top - 1;
    } else {
        from = form->top + form->height;
        to = form->top + form->height + n - 1;
    }
    // Must change before the drawing below, which takes visibility and window rows from top. After
    // a jump larger than the height, RowVisible skips the exposed rows that have already passed
    // by.
    form->top = (int16_t)(form->top + n);
    for (int i = 0; i < form->labelCnt; i++) {
        Label *l = &form->labels[i];
        if (l->row >= from && l->row <= to)
            FormDrawLabel(form, l);
    }
    for (int i = 0; i < form->fieldCnt; i++) {
        Field *f = &form->fields[i];
        if (f->row >= from && f->row <= to)
            FieldDraw(form, f, 0);
    }
}

// Returns as soon as the first field is active; editing then happens in the key handlers.
void FormRun(Form *form)
{
    WinSelect(form->window);
    char keys[2] = {(char)form->exitKey, '\0'};
    KeyBind(keys, FormExit);
    // Set before FieldActivate, which needs it to scroll to the first field and draw it.
    curForm = form;
    FieldActivate(form->first);
}

// A call with no running form does nothing, so ending a form twice runs onExit once.
void FormExit(int16_t key)
{
    Form *form = curForm;
    if (form == nullptr)
        return;
    // Leaving the field closes a menu that is still open before anything is
    // unbound, so the menu's restore of the key table cannot bring back the
    // bindings of the field or the form.
    FieldGoto(nullptr);
    curForm = nullptr;
    char keys[2] = {(char)form->exitKey, '\0'};
    KeyBind(keys, nullptr);
    FieldEnd();
    formExitKey = key;
    // Comes last, when the keys are unbound, curForm is null and formExitKey is set, so the
    // callback can read the result.
    form->onExit();
}

void FormErase(Form *form)
{
    WinSelect(form->window);
    // Clears in the window's own colour rather than that of the last field drawn.
    if (form->window != nullptr)
        ConTextAttr(form->window->info.attr);
    ConClrScr();
    form->window = nullptr;
}
