// The search of the Select Songs screen: F3 asks for a text and moves the
// active panel's bar to the next item that contains it, or with a leading
// "^" begins with it. The text is kept for the whole run.
#include <cstring>

#include "select/selpanel.h"
#include "ui/screen.h"
#include "ui/forms.h"
#include "ui/keys.h"
#include "ui/msgbox.h"
#include "ui/scroll.h"
#include "ui/windows.h"

char searchText[SEARCH_TEXT_LEN + 1];

static StrField searchStr = {SEARCH_TEXT_LEN, searchText};
static Field searchField = {2, 2, 0, 0, 30, &searchField, &searchField, &searchField, &searchField, nullptr,
                            &searchField, &searchField, FIELD_STRING, {&searchStr}};
static Form searchForm = {30, 2, 0, 0, nullptr, 1, &searchField, &searchField, nullptr, KEY_ESC,
                          SearchFormDone, 1};
static uint8_t searchDone;

void SearchFormDone()
{
    searchDone = 1;
}

static char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

// Colours come from the attribute set in use.
static void SetUpForm()
{
    searchField.attr = screenAttrs.fieldAttr;
    searchField.activeAttr = screenAttrs.editAttr;
    searchForm.attr = screenAttrs.windowAttr;
}

int32_t SearchPanel(const SelectPanel *p)
{
    int32_t count = PanelRows(p);
    if (searchText[0] == '\0' || p->format == nullptr)
        return -1;
    bool prefix = searchText[0] == '^';
    const char *want = prefix ? searchText + 1 : searchText;
    size_t n = strlen(want);
    if (!prefix)
        for (char *c = searchText; *c; c++)
            *c = Lower(*c);

    char row[SCROLL_FORMAT_LEN];
    for (int32_t i = (int32_t)p->current + 1; i < count; i++) {
        row[0] = '\0';
        p->format((int32_t)BaLongGet(p->items, i), row, sizeof row);
        row[sizeof row - 1] = '\0';
        if (prefix) {
            size_t k = 0;
            while (k < n && row[k] != '\0' && Lower(row[k]) == Lower(want[k]))
                k++;
            if (k == n)
                return i;
        } else {
            row[79] = '\0';
            for (char *c = row; *c; c++)
                *c = Lower(*c);
            if (strstr(row, want) != nullptr)
                return i;
        }
    }
    return -1;
}

void SelectFind(int16_t)
{
    KeyHandler *saved = KeySave();
    // Only F1 of the screen's keys stays live in the window: the list under
    // it must not move, exit or open a second search while it is up.
    KeyHandler help = keyTable[KEY_F1];
    for (int k = 0; k < KEY_TABLE_SIZE; k++)
        keyTable[k] = nullptr;
    keyTable[KEY_F1] = help;
    SetUpForm();
    Window *back = WinCurrent();
    uint8_t a = screenAttrs.windowAttr;
    Window *win = WinOpen(24, 10, 34, 5, a, 1, BORDER_SINGLE, BORDER_SINGLE, a);
    WinCaption(win, CAPTION_TOP, ALIGN_CENTER, a, " Enter Search String ", 1);
    WinSelect(win);
    FormDraw(&searchForm);
    FormRun(&searchForm);
    searchDone = 0;
    while (!searchDone)
        KeyProcess(1);
    WinClose(win, 1);
    WinSelect(back);
    WinCursor(CURSOR_HIDDEN);
    KeyRestore(saved);

    if (searchText[0] == '\0' || formExitKey != 0)
        return;
    int32_t found = SearchPanel(&selectPanel[activePanel]);
    if (found < 0)
        MsgError("Your text was not found");
    else
        ScrollGoto(found);
}
