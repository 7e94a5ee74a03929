// Shared rig of the form, field and list tests: a fresh virtual screen,
// an empty key table and a form window.
#ifndef SPW_TESTS_UI_FORMRIG_H
#define SPW_TESTS_UI_FORMRIG_H

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "ui/editfld.h"
#include "ui/forms.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/windows.h"

namespace formrig {

inline int doneCount = 0;
inline void OnExit() { doneCount++; }

inline void ResetUi()
{
    ConUseVirtual();
    WinInit(TEXT_MODE_C80, ADAPTER_VGA);
    memset(keyTable, 0, sizeof keyTable);
    curMenu = nullptr;
    curForm = nullptr;
    curField = nullptr;
    free(fieldString);
    fieldString = nullptr;
    fieldMenuOpen = 0;
    fieldLeaveHook = nullptr;
    insertMode = 0;
    editCursor = CURSOR_NORMAL;
    formExitKey = -1;
    doneCount = 0;
}

// Feeds keys to the key loop until the script is used up or the form's
// onExit has run.
inline void Keys(const std::vector<int> &keys)
{
    ConScriptKeys(keys);
    try {
        int before = doneCount;
        while (doneCount == before)
            KeyProcess(1);
    } catch (ConScriptEnd &) {
    }
}

inline void Type(const char *text)
{
    std::vector<int> k;
    for (const char *p = text; *p; p++)
        k.push_back((uint8_t)*p);
    Keys(k);
}

// Text of screen row y from column x, n characters (UTF-8 of CP437).
inline std::string ScreenText(int x, int y, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += Cp437ToUtf8(std::string(1, (char)ConCellChar(x + i, y)));
    return s;
}

inline void CloseWindow(Window *win)
{
    if (WinCurrent() == win)
        WinSelect(nullptr);
    WinClose(win, 0);
}

inline std::string Buffer() { return fieldString ? std::string(fieldString) : std::string("<none>"); }

} // namespace formrig

#endif
