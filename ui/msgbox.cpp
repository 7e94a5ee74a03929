// Error, warning and busy boxes; the screen-state stack; captions and
// formatted rows.
#include "ui/msgbox.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/assert.h"
#include "platform/console.h"
#include "platform/filesave.h"
#include "platform/fsname.h"
#include "platform/printer.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/keys.h"

// Shows error, yes/no and busy boxes, and offers helpers for saving the screen state and writing
// text into borders and rows. A box is sized from its text, the current window, cursor and
// attribute are pushed, and BoxOpen draws and selects it. Boxes that wait read the console in
// BoxWait and are closed before the state is popped. The file and printer variants only gather
// their lines and pass them on.
WinState winStateStack[WIN_STATE_DEPTH];
int16_t winStateCnt = 0;

enum {
    BOX_ROW = 10,
    BOX_MAX_WIDTH = 80,
    SCAN_F1 = 0x3B,
};

void WinPushState()
{
    SPW_ASSERT(winStateCnt < WIN_STATE_DEPTH, "msgbox", 58);
    TextInfo ti;
    ConGetTextInfo(&ti);
    // The count is also the index of the next free entry; WinPopState therefore lowers it before
    // reading.
    WinState *s = &winStateStack[winStateCnt];
    s->window = WinCurrent();
    s->x = (int16_t)ConWhereX();
    s->y = (int16_t)ConWhereY();
    s->attr = ti.attr;
    winStateCnt++;
}

void WinPopState()
{
    SPW_ASSERT(winStateCnt > 0, "msgbox", 71);
    winStateCnt--;
    const WinState *s = &winStateStack[winStateCnt];
    // The window comes first because the saved cursor position is relative to it.
    WinSelect(s->window);
    ConGotoXY(s->x, s->y);
    ConTextAttr(s->attr);
}

void WinCaption(Window *win, uint8_t top, int16_t align, uint8_t attr, const char *text, uint8_t brackets)
{
    Cell cells[80];
    int16_t n = 0;
    for (const uint8_t *p = (const uint8_t *)text; *p != 0 && n < 80; p++)
        cells[n++] = (Cell)(*p | (attr << 8));
    if (top)
        WinTitle(win, align, cells, n, brackets);
    else
        WinFooter(win, align, cells, n, brackets);
}

void WinPrintf(int16_t col, int16_t row, const char *fmt, ...)
{
    char text[80];
    va_list ap;
    va_start(ap, fmt);
    int len = vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (len < 0)
        return;
    // vsnprintf returns the length of the uncut text, so 100 must come down to the 79 characters
    // the buffer holds.
    if (len > 79)
        len = 79;
    TextInfo ti;
    ConGetTextInfo(&ti);
    Cell cells[80];
    for (int i = 0; i < len; i++)
        cells[i] = (Cell)((uint8_t)text[i] | (ti.attr << 8));
    // Both positions are 1-based, hence the -1: column 2 in a window whose left is 11 lands on
    // screen column 12.
    WinPutCells(ti.left + col - 1, ti.top + row - 1, cells, len);
}

// --- boxes ----------------------------------------------------------------

static int BoxWidth(int len)
{
    // The 10 extra columns are two for the frame and eight of interior. A text of 23 gives 33; one
    // of 75 gives 85, cut to 80.
    int w = len + 10;
    return w > BOX_MAX_WIDTH ? BOX_MAX_WIDTH : w;
}

// Writes up to the interior's right edge at interior (col, row) of box, in
// its attribute, and leaves the cursor after the text.
static void BoxText(Window *box, int col, int row, const char *text)
{
    // The box's left and right are its frame columns, so 1 and 80 leave an interior of 78.
    int interior = box->info.right - box->info.left - 1;
    // BoxCentre goes below 1 for long text: 90 characters in a box of 80 give -6, which becomes 1,
    // and the text is then cut to 78.
    if (col < 1)
        col = 1;
    int len = (int)strlen(text);
    if (len > interior - col + 1)
        len = interior - col + 1;
    Cell cells[80];
    for (int i = 0; i < len; i++)
        cells[i] = (Cell)((uint8_t)text[i] | (box->info.attr << 8));
    WinPutCells(box->info.left + col, box->info.top + row, cells, len);
    // Text that reaches the right edge leaves the cursor on the last interior column instead of on
    // the frame.
    ConGotoXY(col + len <= interior ? col + len : interior, row);
}

// Column of a centred line in a box of width w.
static int BoxCentre(int w, const char *text)
{
    return (w - 2 - (int)strlen(text)) / 2;
}

static Window *BoxOpen(int w, int h, uint8_t attr, const char *topCaption, const char *bottomCaption)
{
    Window *box = WinOpen((uint8_t)((80 - w) / 2), BOX_ROW, (uint8_t)w, (uint8_t)h, attr, 1,
                          BORDER_SINGLE, BORDER_SINGLE, attr);
    if (topCaption != NULL)
        WinCaption(box, CAPTION_TOP, ALIGN_CENTER, attr, topCaption, 1);
    if (bottomCaption != NULL)
        WinCaption(box, CAPTION_BOTTOM, ALIGN_CENTER, attr, bottomCaption, 0);
    // BoxText positions the cursor relative to the current window, so the box must be selected
    // before text is written.
    WinSelect(box);
    return box;
}

// Waits for an ordinary key (consumed); F1 shows help, other extended keys
// are ignored. With yesNo only Y or N (either case) ends the wait.
static char BoxWait(bool yesNo)
{
    for (;;) {
        int c = ConGetch() & 0xFF;
        if (c == 0) {
            // An extended key arrives as 0 and a scan code. The second byte is read even when it
            // is ignored; otherwise the next pass would take it for an ordinary key and could end
            // the wait.
            if ((ConGetch() & 0xFF) == SCAN_F1)
                ShowHelp(KEY_F1);
            continue;
        }
        if (!yesNo)
            return (char)c;
        if (c == 'y' || c == 'Y')
            return 'Y';
        if (c == 'n' || c == 'N')
            return 'N';
    }
}

static const char ERROR_CAPTION[] = " ERROR ";
static const char ERROR_FOOTER[] = " Hit any key to clear ";

void MsgError(const char *msg)
{
    int len = (int)strlen(msg);
    // The minimum of 23 keeps the frame wide enough for the 22-character footer.
    int w = BoxWidth(len > 23 ? len : 23);
    WinPushState();
    Window *box = BoxOpen(w, 5, screenAttrs.errorAttr, ERROR_CAPTION, ERROR_FOOTER);
    BoxText(box, 4, 2, msg);
    BoxWait(false);
    WinClose(box, 1);
    WinPopState();
}

static void BoxTwoLines(Window *box, int w, const char *msg1, const char *msg2)
{
    BoxText(box, BoxCentre(w, msg1), 2, msg1);
    if (msg2 != NULL && msg2[0] != 0)
        BoxText(box, BoxCentre(w, msg2), 3, msg2);
}

// An error box of n centred lines.
static void ErrorLines(const char *const *lines, int n)
{
    int m = 23;
    for (int i = 0; i < n; i++) {
        int l = (int)strlen(lines[i]);
        if (l > m)
            m = l;
    }
    int w = BoxWidth(m);
    WinPushState();
    // The height is two frame rows, n text rows and a blank row above and below them, so two lines
    // make a box of 6.
    Window *box = BoxOpen(w, 4 + n, screenAttrs.errorAttr, ERROR_CAPTION, ERROR_FOOTER);
    for (int i = 0; i < n; i++)
        BoxText(box, BoxCentre(w, lines[i]), 2 + i, lines[i]);
    BoxWait(false);
    WinClose(box, 1);
    WinPopState();
}

void MsgError2(const char *msg1, const char *msg2)
{
    // ErrorLines measures each line with strlen, so a null becomes an empty string, which still
    // takes up a row.
    const char *lines[2] = {msg1, msg2 != NULL ? msg2 : ""};
    ErrorLines(lines, 2);
}

void MsgFileError(const char *msg, const char *note)
{
    // The lines array points into this string, so it must live until ErrorLines returns.
    std::string why = FileErrorText();
    if (why.empty() && note == NULL) {
        MsgError(msg);
        return;
    }
    const char *lines[3] = {msg};
    int n = 1;
    if (!why.empty())
        lines[n++] = why.c_str();
    if (note != NULL)
        lines[n++] = note;
    ErrorLines(lines, n);
}

void MsgPrinterError()
{
    // Both come from the system: the destination as set, the command's own words.
    std::string dest = "Cannot print to " + FsNameFromSystem(printerError.dest.c_str());
    std::string reason = FsNameFromSystem(printerError.reason.c_str());
    MsgError2(dest.c_str(), reason.c_str());
}

char MsgYesNo(const char *msg1, const char *msg2)
{
    int l1 = (int)strlen(msg1), l2 = msg2 != NULL ? (int)strlen(msg2) : 0;
    int m = l1 > l2 ? l1 : l2;
    // The minimum of 30 makes the box 40 wide, enough for the 29-character bottom caption.
    int w = BoxWidth(m > 30 ? m : 30);
    WinPushState();
    Window *box = BoxOpen(w, msg2 != NULL ? 6 : 5, screenAttrs.warnAttr, " WARNING ",
                          " Press Y for Yes or N for No ");
    BoxTwoLines(box, w, msg1, msg2);
    char answer = BoxWait(true);
    WinClose(box, 1);
    WinPopState();
    return answer;
}

Window *MsgInfo(const char *msg)
{
    int w = BoxWidth((int)strlen(msg));
    WinPushState();
    Window *box = BoxOpen(w, 5, screenAttrs.infoAttr, NULL, NULL);
    BoxText(box, 4, 2, msg);
    // The stack entry is given back here although the box stays open, so the caller's later
    // WinClose needs no matching pop.
    WinPopState();
    ConFlush();
    return box;
}
