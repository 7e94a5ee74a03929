// Field editing: the edit buffer, typing, the editing keys, horizontal
// sliding, the toggle and choice menus, and storing the edited text.
#include "ui/editfld.h"

#include <cstdlib>
#include <cstring>

#include "platform/assert.h"
#include "platform/console.h"
#include "ui/forms.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/windows.h"

// Edits the active field in a heap buffer of fixed length, padded with blanks, and writes the
// result back when the field is left. FieldActivate fills the buffer, binds the keys and sets
// curField; FieldChar and FieldKey then change the buffer and fieldPos, and FieldShow brings the
// screen up to date. Moves between fields pass through GoLink to FieldGoto, which stores the old
// field before activating the next, or to FormExit when there is no link. Toggle and choice fields
// bypass the buffer: FieldMenuDone writes the pick straight into their data.
Field *curField = nullptr;
char *fieldString = nullptr;
int16_t fieldPos = 0;
uint8_t insertMode = 0;
int16_t editCursor = CURSOR_NORMAL;
uint8_t fieldChanged = 0;
uint8_t fieldMenuOpen = 0;
void (*fieldLeaveHook)(Field *field) = nullptr;

// What FieldShow last put on screen: the field, the buffer index at its left edge and the cursor's
// offset from that edge.
static Field *shownField = nullptr;
static int16_t shownFirst = 0;
static int16_t shownCol = 0;
static int16_t fieldLen = 0; // L: length of the edit buffer

const char textKeys[] = " -~\x80-\xa5";
const char decKeys[] = "0-9";
const char hexKeys[] = "0-9A-Fa-f";
const char editKeys[] = "\x08\t\r/\x0f/G/H/K/M/O/P/R/S\x7f/\xff/\x93";
const char toggleKeys[] = "\x08\t\r/\x0f/H/K/M/P";

static const char *const toggleItems[] = {"Select", "Unselect"};

// Null for display and menu fields, which take no typed characters; callers then skip the binding.
static const char *ClassKeys(int16_t type)
{
    switch (type) {
    case FIELD_STRING: return textKeys;
    case FIELD_DECIMAL: return decKeys;
    case FIELD_HEX: return hexKeys;
    default: return nullptr;
    }
}

// The buffer has one owner: every release goes through here.
static void FreeBuffer()
{
    free(fieldString);
    // Must be null after the release, because the key handlers and FieldGoto test the pointer to
    // see whether there is text to edit or store.
    fieldString = nullptr;
}

static int WindowRow(const Field *field)
{
    // Sheet row 12 with the form's top at 10 is window row 3. Without a running form the row is
    // used unchanged.
    return field->row - (curForm ? curForm->top : 1) + 1;
}

// Slides the text just far enough to keep pos in view and places the cursor. Cells are rewritten
// only if the buffer changed or the text slid; a plain cursor move costs no redraw.
static void FieldShow(Field *field, int16_t pos)
{
    bool redraw = fieldChanged != 0;
    fieldChanged = 0;
    if (field != shownField) {
        shownField = field;
        shownFirst = 0;
        shownCol = 0;
        // FieldActivate has just drawn the field from its start, so only the cursor needs placing.
        redraw = false;
    } else if (pos < shownFirst) {
        shownFirst = pos;
        shownCol = 0;
        redraw = true;
    } else if (pos < shownFirst + field->width) {
        shownCol = (int16_t)(pos - shownFirst);
    } else {
        // Puts pos in the last column: with width 10 and pos 12 the text starts at index 3 and the
        // cursor offset is 9.
        shownFirst = (int16_t)(pos - field->width + 1);
        shownCol = (int16_t)(field->width - 1);
        redraw = true;
    }
    int row = WindowRow(field);
    if (redraw && fieldString != nullptr) {
        TextInfo ti;
        ConGetTextInfo(&ti);
        int winWidth = ti.right - ti.left + 1;
        Cell cells[256];
        int n = 0;
        // Stops at the field's width, the window's right edge or the end of cells, whichever comes
        // first.
        for (int i = 0; i < field->width && field->col + i <= winWidth && n < 256; i++) {
            int k = shownFirst + i;
            // A string field may be wider than its buffer; columns past the end show as blanks.
            uint8_t c = k < fieldLen ? (uint8_t)fieldString[k] : ' ';
            cells[n++] = (Cell)(c | (field->activeAttr << 8));
        }
        int x = ti.left + field->col - 1, y = ti.top + row - 1;
        if (n > 0 && y <= ti.bottom)
            ConPutText(x, y, x + n - 1, y, cells);
        ConTextAttr(field->activeAttr);
    }
    ConGotoXY(field->col + shownCol, row);
}

// Converts buffer text back into the field's data. Toggle and choice fields fall to the default,
// as their value is set by FieldMenuDone.
static void FieldStore(Field *field, const char *text)
{
    switch (field->type) {
    case FIELD_STRING:
    case FIELD_DISPLAY: {
        StrField *s = field->fp.sField;
        size_t n = strlen(text);
        // The buffer is padded to full length, so trailing blanks cannot be told from padding and
        // are dropped.
        while (n > 0 && text[n - 1] == ' ')
            n--;
        if (n > (size_t)s->len)
            n = (size_t)s->len;
        memcpy(s->str, text, n);
        // Clears what is left of a longer old text; the terminator then goes into the extra byte
        // that str has beyond len.
        memset(s->str + n, 0, (size_t)s->len - n);
        s->str[s->len] = '\0';
        break;
    }
    case FIELD_DECIMAL:
    case FIELD_HEX: {
        int base = field->type == FIELD_HEX ? 16 : 10;
        const char *p = text;
        while (*p == ' ')
            p++;
        char *end = nullptr;
        long v = strtol(p, &end, base);
        NumField *nf = field->type == FIELD_HEX ? field->fp.hField : field->fp.dField;
        // Text without a number leaves the old value in place. Conversion ends at the first
        // character that is no digit: typing 7 over the start of "   42" gives "7  42", which
        // stores 7.
        if (end != p)
            nf->value = (int16_t)v;
        if (field->type == FIELD_DECIMAL)
            SPW_ASSERT_TEXT((nf->value >= nf->lo) && (nf->value <= nf->hi),
                            "(fp->fp.dField->value >= fp->fp.dField->lo) && (fp->fp.dField->value <= fp->fp.dField->hi)",
                            "editfld", 436);
        else
            SPW_ASSERT_TEXT((nf->value >= nf->lo) && (nf->value <= nf->hi),
                            "(fp->fp.hField->value >= fp->fp.hField->lo) && (fp->fp.hField->value <= fp->fp.hField->hi)",
                            "editfld", 448);
        break;
    }
    default:
        break;
    }
}

// Closes the open toggle or choice menu without a pick; the field stays
// active in its new value, without an edit buffer, with the editing keys.
static void CloseFieldMenu()
{
    // Makes the call harmless when no menu is open, so callers need not check.
    if (!fieldMenuOpen)
        return;
    MenuClose();
    fieldMenuOpen = 0;
    FreeBuffer();
    if (curForm != nullptr && curField != nullptr)
        FieldDraw(curForm, curField, 1);
    // Must follow MenuClose, which restores the key table. For a toggle this also replaces the
    // FieldMenuKey bindings, since editKeys contains each key of toggleKeys.
    KeyBind(editKeys, FieldKey);
}

// Moves along a link of curField, or ends the form when it is null.
static void GoLink(Field *next)
{
    if (next != nullptr)
        FieldGoto(next);
    else
        FormExit(0);
}

// Makes field the active one, without storing the previous one; that is FieldGoto's part.
// Scrolling comes first because the drawing and the menu position depend on the form's top.
void FieldActivate(Field *field)
{
    Form *form = curForm;
    // Scrolls by the least amount that shows the row. With top 1 and height 10, row 14 gives 4, so
    // rows 5 to 14 are visible; with top 5, row 3 gives -2.
    if (form != nullptr) {
        if (field->row < form->top)
            FormScroll((int16_t)(field->row - form->top));
        else if (field->row >= form->top + form->height)
            FormScroll((int16_t)(field->row - form->top - form->height + 1));
    }

    // A string is edited at its full data length, which may exceed the width and make it slide;
    // other types use the width.
    int n = field->type == FIELD_STRING ? field->fp.sField->len : field->width;
    FreeBuffer();
    fieldString = (char *)malloc((size_t)n + 1);
    SPW_ASSERT(fieldString != NULL, "editfld", 205);
    char *tmp = (char *)malloc((size_t)FieldFormatSize(field));
    SPW_ASSERT_TEXT(tmp != NULL, "fieldString != NULL", "editfld", 206);
    FieldFormat(tmp, field);
    size_t tl = strlen(tmp);
    // Pads or cuts to exactly n characters. Editing never changes this length, so the buffer is
    // never resized.
    for (int i = 0; i < n; i++)
        fieldString[i] = (size_t)i < tl ? tmp[i] : ' ';
    fieldString[n] = '\0';
    free(tmp);
    fieldLen = (int16_t)n;
    fieldChanged = 0;

    if (form != nullptr)
        FieldDraw(form, field, 1);
    // Set before the keys and the menu go live, because their handlers work on curField.
    curField = field;

    if (field->type == FIELD_TOGGLE || field->type == FIELD_CHOICE) {
        TextInfo ti;
        ConGetTextInfo(&ti);
        // The menu opens in the screen column just right of the field: window left 5, column 10
        // and width 8 give 22, as the field covers 14 to 21.
        int x = ti.left + field->col + field->width - 1;
        int y = ti.top + field->row - (form ? form->top : 1);
        if (x < 1) x = 1;
        if (y < 1) y = 1;
        WinCursor(CURSOR_HIDDEN);
        fieldPos = 0;
        if (field->type == FIELD_TOGGLE) {
            ToggleField *t = field->fp.tField;
            KeyBind(toggleKeys, FieldMenuKey);
            // Joins the field's background with the high nibble of onAttr as foreground: attr 0x17
            // and onAttr 0x4F give 0x14.
            uint8_t hot = (uint8_t)((field->attr & 0xF0) | (t->onAttr >> 4));
            fieldMenuOpen = 1;
            MenuOpen((uint8_t)x, (uint8_t)y, 2, toggleItems, 0, field->attr, hot, t->onAttr,
                     FieldMenuDone);
        } else {
            ChoiceField *c = field->fp.cField;
            KeyBind(editKeys, FieldKey);
            fieldMenuOpen = 1;
            // selected is at least 1 here, since formatting the text above has already turned 0
            // into 1.
            MenuOpen((uint8_t)x, (uint8_t)y, c->itemCnt, c->items, c->selected, c->normalAttr,
                     c->hotAttr, c->selectAttr, FieldMenuDone);
        }
        return;
    }

    WinCursor(field->type == FIELD_DISPLAY ? (int16_t)CURSOR_HIDDEN : editCursor);
    fieldPos = 0;
    ConGotoXY(field->col, WindowRow(field));
    FieldShow(field, 0);
    // Display fields get the editing keys too, so the user can move on from them.
    KeyBind(editKeys, FieldKey);
    const char *cls = ClassKeys(field->type);
    if (cls != nullptr)
        KeyBind(cls, FieldChar);
}

// The order matters: closing the menu frees the buffer, so a menu field skips the store, and the
// hook and the redraw then see the final value. curField is kept when next is null, because
// FieldEnd still needs its type.
void FieldGoto(Field *next)
{
    Field *f = curField;
    if (f != nullptr) {
        CloseFieldMenu();
        if (f->type != FIELD_DISPLAY && fieldString != nullptr)
            FieldStore(f, fieldString);
        if (fieldLeaveHook != nullptr)
            fieldLeaveHook(f);
        if (curForm != nullptr)
            FieldDraw(curForm, f, 0);
        FreeBuffer();
        // A next field of the same type uses the same character keys, so they stay bound; with no
        // next field FieldEnd unbinds them.
        if (next != nullptr && next->type != f->type) {
            const char *cls = ClassKeys(f->type);
            if (cls != nullptr)
                KeyBind(cls, nullptr);
        }
    }
    if (next != nullptr)
        FieldActivate(next);
}

void FieldEnd()
{
    CloseFieldMenu();
    KeyBind(editKeys, nullptr);
    if (curField == nullptr)
        return;
    const char *cls = ClassKeys(curField->type);
    if (cls != nullptr)
        KeyBind(cls, nullptr);
    // The cursor was hidden for the menu; this brings back the shape last chosen with Ins.
    if (curField->type == FIELD_TOGGLE || curField->type == FIELD_CHOICE)
        WinCursor(editCursor);
}

// Closes the gap and blanks the last cell, keeping the length: deleting index 1 of "ABCD" leaves
// "ACD ".
static void DeleteAt(int pos)
{
    if (pos < 0 || pos >= fieldLen)
        return;
    memmove(fieldString + pos, fieldString + pos + 1, (size_t)(fieldLen - pos - 1));
    fieldString[fieldLen - 1] = ' ';
    fieldChanged = 1;
}

static void BlankFrom(int pos)
{
    for (int i = pos; i < fieldLen; i++)
        fieldString[i] = ' ';
    fieldChanged = 1;
}

// Cases that break have moved within the field or edited it and end in FieldShow. Cases that
// follow a link return at once, since f may no longer be the active field.
void FieldKey(int16_t key)
{
    Field *f = curField;
    if (f == nullptr)
        return;
    bool menuType = f->type == FIELD_TOGGLE || f->type == FIELD_CHOICE;
    // Under an open menu the buffer is never stored and the menu's window
    // is current: editing it would only write the field's text into the
    // menu box.
    bool hasBuf = fieldString != nullptr && !fieldMenuOpen;
    switch (key) {
    case KEY_BACKSPACE:
        if (!hasBuf || fieldPos == 0)
            return;
        fieldPos--;
        DeleteAt(fieldPos);
        break;
    case KEY_TAB:
        if (menuType)
            CloseFieldMenu();
        GoLink(f->tab);
        return;
    case KEY_ENTER:
        GoLink(f->enter);
        return;
    case KEY_SHIFT_TAB:
        if (menuType)
            CloseFieldMenu();
        GoLink(f->backTab);
        return;
    case KEY_HOME:
        if (!hasBuf)
            return;
        fieldPos = 0;
        break;
    case KEY_UP:
        GoLink(f->up);
        return;
    case KEY_LEFT:
        if (menuType)
            CloseFieldMenu();
        // Menu fields have no buffer by now, so they go straight to the link, as a text field does
        // at position 0.
        if (fieldPos > 0 && fieldString != nullptr) {
            fieldPos--;
            break;
        }
        GoLink(f->left);
        return;
    case KEY_RIGHT:
        if (menuType)
            CloseFieldMenu();
        // In a field of length 5 the cursor stops at index 4; one more step follows the right
        // link.
        if (fieldPos < fieldLen - 1 && fieldString != nullptr &&
            (f->type == FIELD_STRING || f->type == FIELD_DECIMAL || f->type == FIELD_HEX)) {
            fieldPos++;
            break;
        }
        GoLink(f->right);
        return;
    case KEY_END: {
        if (!hasBuf)
            return;
        // Goes just past the last nonblank character: "AB   " gives 2. A full buffer gives its
        // last cell, a blank one 0.
        int last = fieldLen - 1;
        while (last >= 0 && fieldString[last] == ' ')
            last--;
        if (last < 0)
            fieldPos = 0;
        else if (last == fieldLen - 1)
            fieldPos = (int16_t)(fieldLen - 1);
        else
            fieldPos = (int16_t)(last + 1);
        break;
    }
    case KEY_DOWN:
        GoLink(f->down);
        return;
    case KEY_INS:
        insertMode = !insertMode;
        editCursor = insertMode ? CURSOR_SOLID : CURSOR_NORMAL;
        WinCursor(editCursor);
        if (!hasBuf)
            return;
        break;
    case KEY_DEL:
        if (!hasBuf)
            return;
        DeleteAt(fieldPos);
        break;
    case KEY_CTRL_BACKSPACE:
    case KEY_CTRL_DEL:
    case KEY_EXTENDED + 0xFF:
        if (!hasBuf)
            return;
        BlankFrom(fieldPos);
        break;
    default:
        return;
    }
    FieldShow(f, fieldPos);
}

void FieldChar(int16_t key)
{
    if (curField == nullptr || fieldString == nullptr || fieldPos >= fieldLen)
        return;
    // Insert shifts the tail right and drops the last character: X typed at index 1 of "ABCD"
    // gives "AXBC".
    if (insertMode && fieldPos < fieldLen - 1)
        memmove(fieldString + fieldPos + 1, fieldString + fieldPos, (size_t)(fieldLen - 1 - fieldPos));
    fieldString[fieldPos] = (char)(uint8_t)key;
    fieldChanged = 1;
    // Advances through the Right key, so a character typed in the last cell leaves the field, and
    // ends the form if the right link is null.
    FieldKey(KEY_RIGHT);
}

// Item 0 means no pick: the menu closes and the field stays active. For a toggle, item 1 selects
// and item 2 unselects.
void FieldMenuDone(int16_t item)
{
    Field *f = curField;
    if (f == nullptr)
        return;
    if (item != 0) {
        if (f->type == FIELD_TOGGLE)
            f->fp.tField->selected = item == 1 ? 1 : 0;
        else if (f->type == FIELD_CHOICE)
            f->fp.cField->selected = (uint8_t)item;
    }
    // Comes after the value is set, because closing redraws the field from its data.
    CloseFieldMenu();
    if (item != 0)
        GoLink(f->enter);
}

// Closes the menu without a pick, then lets the key act as in any field. The buffer is gone by
// then, so Backspace does nothing while the movement keys still work.
void FieldMenuKey(int16_t key)
{
    FieldMenuDone(0);
    FieldKey(key);
}
