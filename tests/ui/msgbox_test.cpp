/*
 * Checks the message boxes by what is on a virtual screen while they wait for a key and by what is
 * left when they return. A key observer copies the screen when the first scripted key is read,
 * since a waiting box is gone again before the test regains control; the copy is then compared
 * with box positions worked out by hand or by formula. The number of unread script keys shows how
 * many a box consumed. The later tests exercise the state stack, which brings back window, cursor
 * and attribute, and printing inside a window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/filesave.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/keys.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

namespace {

std::vector<Cell> shown; // the screen when the first scripted key was read
bool captured;
std::vector<int> handlerCalls;

void Capture(int)
{
    // The first copy wins; a test that wants a second box captured has to clear the flag.
    if (captured)
        return;
    captured = true;
    shown.assign(80 * 25, 0);
    ConGetText(1, 1, 80, 25, shown.data());
}

void Handler(int16_t key) { handlerCalls.push_back(key); }

// Some tests leave keys unread or swap the observer, so each case relies on starting here with an
// empty script and Capture in place.
void ResetUi()
{
    ConUseVirtual();
    WinInit(TEXT_MODE_C80, ADAPTER_VGA);
    memset(keyTable, 0, sizeof keyTable);
    screenAttrs = colourAttrs;
    winStateCnt = 0;
    captured = false;
    handlerCalls.clear();
    ConSetKeyObserver(Capture);
}

std::vector<Cell> Screen()
{
    std::vector<Cell> cells(80 * 25);
    ConGetText(1, 1, 80, 25, cells.data());
    return cells;
}

// A cell holds the character in its low byte and the attribute in its high byte, row after row
// from index 0: column 23 of row 10 is 9 * 80 + 22 = 742.
uint8_t Ch(const std::vector<Cell> &s, int x, int y) { return (uint8_t)(s[(y - 1) * 80 + x - 1] & 0xFF); }
uint8_t At(const std::vector<Cell> &s, int x, int y) { return (uint8_t)(s[(y - 1) * 80 + x - 1] >> 8); }

std::string Chars(const std::vector<Cell> &s, int x, int y, int n)
{
    std::string out;
    for (int i = 0; i < n && x + i <= 80; i++)
        out += (char)Ch(s, x + i, y);
    return out;
}

// Puts a recognisable pattern on the screen and a window with the cursor
// somewhere in it, so that restoring can be checked.
Window *Background()
{
    std::vector<Cell> cells(80 * 25);
    for (int i = 0; i < 80 * 25; i++)
        cells[i] = (Cell)(('a' + i % 26) | ((i % 100 + 1) << 8));
    ConPutText(1, 1, 80, 25, cells.data());
    Window *w = WinOpen(3, 3, 70, 20, 0x1F, 1, BORDER_DOUBLE, BORDER_DOUBLE, 0x1F);
    WinSelect(w);
    ConGotoXY(5, 6);
    // Differs from the window's 0x1F, so a box that merely selected the window again would be
    // caught.
    ConTextAttr(0x2A);
    return w;
}

enum Kind { ERROR1, ERROR2, YESNO, INFO };

struct BoxCase {
    Kind kind;
    const char *msg1, *msg2;
    int left, width, height;
    int col1, col2; // screen columns of the lines (col2 0: no second line)
    const char *top, *bottom;
};

TEST(MsgBox, GeometryAndCaptions)
{
    // The box is 10 wider than its longest line, taken as at least 23 for errors and 30 for
    // yes/no, and is centred: 10 characters give 33 columns from (80 - 33) / 2 = 23. A single
    // error line starts four columns right of the left edge, at 27. Paired error lines and
    // questions are centred, so "abc" starts at 23 + (31 - 3) / 2 = 37. A second line makes the
    // box 6 high instead of 5.
    const BoxCase cases[] = {
        {ERROR1, "0123456789", NULL, 23, 33, 5, 27, 0, " ERROR ", " Hit any key to clear "},
        {ERROR1, "012345678901234567890123456789", NULL, 20, 40, 5, 24, 0, " ERROR ", " Hit any key to clear "},
        {ERROR2, "abc", "0123456789", 23, 33, 6, 37, 33, " ERROR ", " Hit any key to clear "},
        {YESNO, "01234567890123456789", NULL, 20, 40, 5, 29, 0, " WARNING ", " Press Y for Yes or N for No "},
        {YESNO, "Do you want to save the changes you", "have made to your music database?", 17, 45, 6, 21, 22,
         " WARNING ", " Press Y for Yes or N for No "},
        {INFO, "Working ...", NULL, 29, 21, 5, 33, 0, NULL, NULL},
    };
    for (const BoxCase &c : cases) {
        SCOPED_TRACE(c.msg1);
        ResetUi();
        Window *w = Background();
        std::vector<Cell> before = Screen();
        uint8_t attr = screenAttrs.errorAttr;
        Window *info = NULL;
        ConScriptKeys({'y'});
        switch (c.kind) {
        case ERROR1: MsgError(c.msg1); break;
        case ERROR2: MsgError2(c.msg1, c.msg2); break;
        case YESNO: attr = screenAttrs.warnAttr; MsgYesNo(c.msg1, c.msg2); break;
        case INFO:
            attr = screenAttrs.infoAttr;
            info = MsgInfo(c.msg1);
            // MsgInfo reads no key, so the observer does not fire and the copy is made by hand.
            Capture(0);
            break;
        }
        ASSERT_TRUE(captured);
        int right = c.left + c.width - 1, bottom = 10 + c.height - 1;
        EXPECT_EQ(Ch(shown, c.left, 10), 0xDA);
        EXPECT_EQ(Ch(shown, right, bottom), 0xD9);
        EXPECT_EQ(Ch(shown, c.left - 1, 10), Ch(before, c.left - 1, 10));
        EXPECT_EQ(Ch(shown, right + 1, bottom), Ch(before, right + 1, bottom));
        EXPECT_EQ(Ch(shown, c.left, bottom + 1), Ch(before, c.left, bottom + 1));
        EXPECT_EQ(At(shown, c.left, 10), attr);
        EXPECT_EQ(At(shown, c.left + 1, 11), attr);
        EXPECT_EQ(Ch(shown, c.col1 - 1, 12), ' ');
        EXPECT_EQ(Chars(shown, c.col1, 12, (int)strlen(c.msg1)), c.msg1);
        EXPECT_EQ(At(shown, c.col1, 12), attr);
        if (c.col2) {
            EXPECT_EQ(Ch(shown, c.col2 - 1, 13), ' ');
            EXPECT_EQ(Chars(shown, c.col2, 13, (int)strlen(c.msg2)), c.msg2);
        }
        if (c.top) {
            int n = (int)strlen(c.top);
            // A title is centred together with its two bracket characters: " ERROR " in 33 columns
            // gives (33 - 1 - 7 - 2) / 2 = 11, so the bracket is in column 34 and the text starts
            // at 35. The bottom caption has no brackets and is centred on its own length.
            int at = c.left + (c.width - 1 - n - 2) / 2;
            EXPECT_EQ(Ch(shown, at, 10), 0xB4);
            EXPECT_EQ(Chars(shown, at + 1, 10, n), c.top);
            EXPECT_EQ(Ch(shown, at + 1 + n, 10), 0xC3);
            int m = (int)strlen(c.bottom);
            EXPECT_EQ(Chars(shown, c.left + (c.width - 1 - m) / 2, bottom, m), c.bottom);
        } else {
            EXPECT_EQ(Ch(shown, c.left + 5, 10), 0xC4);
            EXPECT_EQ(Ch(shown, c.left + 5, bottom), 0xC4);
        }

        // The caller's window, cursor and attribute are current again.
        TextInfo ti;
        ConGetTextInfo(&ti);
        EXPECT_EQ(WinCurrent(), w);
        EXPECT_EQ(ConWhereX(), 5);
        EXPECT_EQ(ConWhereY(), 6);
        EXPECT_EQ(ti.attr, 0x2A);
        EXPECT_EQ(winStateCnt, 0);
        if (info != NULL) {
            EXPECT_EQ(ConScriptLeft(), 1u); // the busy box does not wait
            EXPECT_EQ(Screen(), shown);
            WinClose(info, 1);
        }
        EXPECT_EQ(Screen(), before);
        WinSelect(NULL);
        WinClose(w, 1);
    }
}

TEST(MsgBox, ErrorBoxTakesAnyOrdinaryKeyAndKeepsIt)
{
    const int keys[] = {KEY_ESC, KEY_ENTER, 'q', ' '};
    for (int key : keys) {
        ResetUi();
        // These keys have a handler on purpose: the box must read them itself and not pass them
        // on. In the binding string a slash introduces an extended key, "/;" being F1.
        KeyBind("\x1b\rq /;/H", Handler);
        ConScriptKeys({KEY_UP, KEY_F2, key, 'x'});
        MsgError("File not found");
        EXPECT_EQ(ConScriptLeft(), 1u) << key; // only 'x' is left for the screen below
        EXPECT_TRUE(handlerCalls.empty()) << key;
        // New keys go behind the unread x, so MsgError2 is closed by x, and key is the one left
        // over.
        ConScriptKeys({key});
        MsgError2("one", "two");
        EXPECT_EQ(ConScriptLeft(), 1u) << key;
        EXPECT_TRUE(handlerCalls.empty()) << key;
    }
}

TEST(MsgBox, YesNoTakesOnlyYOrN)
{
    // Lower case is accepted and reported as upper case; in the last case six keys are read and
    // dropped before N answers.
    struct Case {
        std::vector<int> keys;
        char answer;
    } cases[] = {
        {{'y'}, 'Y'},
        {{'Y'}, 'Y'},
        {{'n'}, 'N'},
        {{KEY_ENTER, KEY_ESC, KEY_UP, 'x', ' ', KEY_F2, 'N'}, 'N'},
    };
    for (const Case &c : cases) {
        ResetUi();
        KeyBind("\r\x1b/;/H", Handler);
        ConScriptKeys(c.keys);
        ConScriptKeys({'z'});
        EXPECT_EQ(MsgYesNo("Really?", NULL), c.answer);
        EXPECT_EQ(ConScriptLeft(), 1u);
        EXPECT_TRUE(handlerCalls.empty());
    }
}

std::vector<Cell> afterF1;
int keysSeen;

void WatchAfterF1(int)
{
    // The second key read is the one that closes the help box, so that box is still on the screen.
    if (++keysSeen == 2)
        afterF1 = Screen();
}

// F1 opens the help viewer over the waiting box; with no help text to be
// found it says so in a box of its own, which takes one key. The box below
// goes on waiting.
TEST(MsgBox, F1OpensHelpAndTheBoxKeepsWaiting)
{
    const char *keptHelpFile = helpFile;
    for (int yesNo = 0; yesNo <= 1; yesNo++) {
        ResetUi();
        helpFile = "/nonexistent/spoolws";
        KeyBind("/;", Handler);
        keysSeen = 0;
        ConSetKeyObserver(WatchAfterF1);
        ConScriptKeys({KEY_F1, 'q', yesNo ? 'n' : 'k', 'z'});
        if (yesNo)
            EXPECT_EQ(MsgYesNo("Really?", NULL), 'N');
        else
            MsgError("Something failed");
        EXPECT_EQ(ConScriptLeft(), 1u);
        EXPECT_TRUE(handlerCalls.empty());
        // The help viewer's box was up when the key after F1 was read.
        std::string rows = Chars(afterF1, 1, 12, 80) + Chars(afterF1, 1, 13, 80);
        EXPECT_NE(rows.find("Help"), std::string::npos) << rows;
    }
    helpFile = keptHelpFile;
}

// A failed file step is the line under the message, a note the line after.
TEST(MsgBox, FileErrorBoxShowsTheStepAndTheNote)
{
    // Without a failed step, or without a note, that line is left out and not shown blank, and the
    // box is a row shorter.
    struct Case {
        bool failed;
        const char *note;
        std::vector<std::string> lines; // rows 12 on, centred
    } cases[] = {
        {true, "BIG.DBF was removed.",
         {"Unable to export data.", "Cannot write BIG.DBF: No space left on device", "BIG.DBF was removed."}},
        {false, "BIG.DBF was removed.", {"Unable to export data.", "BIG.DBF was removed."}},
        {true, NULL, {"Unable to export data.", "Cannot write BIG.DBF: No space left on device"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.back());
        ResetUi();
        std::vector<Cell> before = Screen();
        FileErrorClear();
        if (c.failed)
            fileError = FileError{true, FILE_STEP_WRITE, ENOSPC, "BIG.DBF"};
        ConScriptKeys({' '});
        MsgFileError("Unable to export data.", c.note);
        ASSERT_TRUE(captured);
        // Error boxes count at least 23 characters. The 45 of the write error give a box 55 wide
        // from column 12, with that line at 12 + (53 - 45) / 2 = 16.
        int n = (int)c.lines.size(), longest = 23;
        for (const std::string &l : c.lines)
            longest = std::max(longest, (int)l.size());
        int w = longest + 10, left = (80 - w) / 2;
        for (int i = 0; i < n; i++) {
            int col = left + (w - 2 - (int)c.lines[i].size()) / 2;
            EXPECT_EQ(Chars(shown, col, 12 + i, (int)c.lines[i].size()), c.lines[i]);
        }
        EXPECT_EQ(Ch(shown, left, 12 + n + 1), 0xC0); // the bottom border under one blank row
        EXPECT_EQ(Screen(), before);
    }
    FileErrorClear();
}

TEST(MsgBox, TextsTooLongForTheScreenAreCut)
{
    ResetUi();
    std::string longText(100, 'x');
    ConScriptKeys({'y', 'y', 'y'});
    MsgError(longText.c_str());
    // The box spans the screen; the text stops at its right border.
    EXPECT_EQ(Ch(shown, 1, 10), 0xDA);
    EXPECT_EQ(Ch(shown, 80, 10), 0xBF);
    // The text starts four columns in, at column 5, so 75 characters fit before the border in
    // column 80.
    EXPECT_EQ(Chars(shown, 2, 12, 79), "   " + std::string(75, 'x') + "\xb3");
    EXPECT_EQ(Ch(shown, 2, 13), ' ');

    captured = false;
    MsgYesNo(longText.c_str(), "short");
    // A centred line that is too long starts right after the left border, which leaves 78
    // characters; "short" still lands at 1 + (78 - 5) / 2 = 37.
    EXPECT_EQ(Chars(shown, 1, 12, 80), "\xb3" + std::string(78, 'x') + "\xb3");
    EXPECT_EQ(Chars(shown, 37, 13, 5), "short");
    EXPECT_EQ(Ch(shown, 1, 14), 0xB3);
    EXPECT_EQ(Ch(shown, 1, 15), 0xC0);

    Window *box = MsgInfo(longText.c_str());
    EXPECT_EQ(ConCellChar(80, 12), 0xB3);
    WinClose(box, 1);
}

TEST(MsgBox, StateStackRestoresWindowCursorAndAttribute)
{
    ResetUi();
    Window *a = WinOpen(5, 5, 20, 10, 0x1F, 0, BORDER_SINGLE, BORDER_SINGLE, 0x1F);
    Window *b = WinOpen(30, 5, 20, 10, 0x4F, 0, BORDER_NONE, BORDER_NONE, 0x4F);
    WinSelect(a);
    ConGotoXY(4, 3);
    ConTextAttr(0x5E);
    WinPushState();
    WinSelect(b);
    ConGotoXY(2, 2);
    WinPushState();
    WinSelect(NULL);
    EXPECT_EQ(winStateCnt, 2);

    WinPopState();
    TextInfo ti;
    ConGetTextInfo(&ti);
    EXPECT_EQ(WinCurrent(), b);
    EXPECT_EQ(ti.left, 30);
    EXPECT_EQ(ConWhereX(), 2);
    EXPECT_EQ(ti.attr, 0x4F);

    WinPopState();
    ConGetTextInfo(&ti);
    EXPECT_EQ(WinCurrent(), a);
    EXPECT_EQ(ti.left, 6);
    EXPECT_EQ(ConWhereX(), 4);
    EXPECT_EQ(ConWhereY(), 3);
    EXPECT_EQ(ti.attr, 0x5E);
    EXPECT_EQ(winStateCnt, 0);
    WinSelect(NULL);
    WinClose(b, 0);
    WinClose(a, 0);
}

TEST(MsgBoxDeathTest, StateStackOverflowAndEmptyPopAreCaught)
{
    ResetUi();
    // Each statement runs in a child process, so its pushes do not reach this one and winStateCnt
    // is still 0 for the second check. The loop makes WIN_STATE_DEPTH + 1 pushes, and the last one
    // must end the process.
    EXPECT_EXIT(
        {
            for (int i = 0; i <= WIN_STATE_DEPTH; i++)
                WinPushState();
        },
        testing::ExitedWithCode(3), "Assertion failed: winStateCnt < WIN_STATE_DEPTH");
    EXPECT_EXIT(WinPopState(), testing::ExitedWithCode(3), "Assertion failed: winStateCnt > 0");
}

TEST(MsgBox, PrintfWritesARowWithoutMovingTheCursor)
{
    ResetUi();
    Window *w = WinOpen(10, 5, 30, 6, 0x1F, 0, BORDER_SINGLE, BORDER_SINGLE, 0x1F);
    WinSelect(w);
    ConGotoXY(3, 2);
    ConTextAttr(0x4E);
    // Coordinates count from the interior, whose first cell is column 11, row 6, so 2, 3 is column
    // 12, row 8.
    WinPrintf(2, 3, "%-*s|", 5, "ab");
    EXPECT_EQ(Chars(Screen(), 12, 8, 6), "ab   |");
    EXPECT_EQ(ConCellAttr(12, 8), 0x4E);
    EXPECT_EQ(ConCellAttr(11, 8), 0x1F);
    EXPECT_EQ(ConWhereX(), 3);
    EXPECT_EQ(ConWhereY(), 2);

    // Past the right edge of the window it goes on; at the screen's edge it stops.
    WinPrintf(60, 1, "%s", "0123456789ABCDEFGHIJ");
    EXPECT_EQ(Chars(Screen(), 70, 6, 11), "0123456789A");
    EXPECT_EQ(ConCellChar(1, 7), ' ');
    // At most 79 characters.
    WinSelect(NULL);
    WinPrintf(1, 20, "%s%s", std::string(79, 'y').c_str(), "zz");
    EXPECT_EQ(Chars(Screen(), 1, 20, 80), std::string(79, 'y') + " ");
    WinClose(w, 0);
}

} // namespace
