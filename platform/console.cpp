// The console model: 80x25 cells, the output window, attribute and cursor,
// the emulated video BIOS and BIOS data area, code page 437, and the
// virtual back end's scripted keys.
#include "platform/console.h"
#include "platform/console_term.h"
#include "platform/assert.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

enum { SCR_W = 80, SCR_H = 25 };

// Stored row by row: the cell at screen column x, row y (from 1) has index (y - 1) * 80 + (x - 1),
// so column 1 of row 2 is cells[80]. The low byte holds the character, the high byte the
// attribute.
static Cell cells[SCR_H * SCR_W];
static int winLeft = 1, winTop = 1, winRight = SCR_W, winBottom = SCR_H;
static int curX = 1, curY = 1; // relative to the window
static uint8_t textAttr = 0x07;
static const uint8_t normAttr = 0x07;
static uint8_t textMode = TEXT_MODE_C80;
static bool screenUp = false;   // false: ConPuts writes to stdout
static bool useVirtual = false;

// Video BIOS state.
static uint8_t cursorStart = 6, cursorEnd = 7;
static bool brightBg = false;    // attribute bit 7: bright background (blink off)
static uint8_t bda[256];
static int virtualAdapter = ADAPTER_VGA;

// Virtual back end.
static std::deque<int> script;
static void (*keyObserver)(int) = nullptr;
static int pendingScan = -1;     // second byte of an extended key
static int peekedCode = -1;      // a key ConKbhit read ahead

enum {
    BDA_MODE = 0x49, BDA_COLS = 0x4A, BDA_PAGE_SIZE = 0x4C, BDA_CURSOR_POS = 0x50,
    BDA_CURSOR_END = 0x60, BDA_CURSOR_START = 0x61, BDA_PAGE = 0x62,
    BDA_CRT_PORT = 0x63, BDA_MODE_CTRL = 0x65, BDA_ROWS = 0x84, BDA_CHAR_HEIGHT = 0x85,
};
enum { MODE_CTRL_BLINK = 0x20, MODE_CTRL_TEXT80 = 0x29 };

// Low byte first, as the PC stores words: the page size 80 * 25 * 2 = 4000 (0x0FA0) becomes A0 0F.
static void PutWord(uint16_t off, uint16_t v)
{
    bda[off] = (uint8_t)(v & 0xFF);
    bda[off + 1] = (uint8_t)(v >> 8);
}

static bool MonoAdapter(int adapter)
{
    return adapter == ADAPTER_EGA_MONO || adapter == ADAPTER_HERCULES;
}

// Sets only the fields that keep their value between reads. Mode, cursor position, cursor shape
// and page stay 0 here, because BdaSync fills them in at each read.
static void BdaReset()
{
    memset(bda, 0, sizeof bda);
    PutWord(BDA_COLS, SCR_W);
    PutWord(BDA_PAGE_SIZE, SCR_W * SCR_H * 2);
    bda[BDA_ROWS] = SCR_H - 1;
    bda[BDA_CHAR_HEIGHT] = 16;
    PutWord(BDA_CRT_PORT, useVirtual && MonoAdapter(virtualAdapter) ? 0x3B4 : 0x3D4);
    bda[BDA_MODE_CTRL] = MODE_CTRL_TEXT80;
}

// All four edges are inclusive and count from 1. Nothing is clipped, so callers must pass a
// rectangle inside the screen.
static void FillCells(int left, int top, int right, int bottom, Cell c)
{
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++) cells[(y - 1) * SCR_W + (x - 1)] = c;
}

// Clearing uses the current attribute, so ConClrScr, ConClrEol and scrolling paint the background
// colour set by ConTextAttr.
static Cell Blank() { return (Cell)(' ' | (textAttr << 8)); }

// Fills with normAttr rather than Blank(), since textAttr may still hold an old colour at this
// point. The script, the adapter and screenUp are left to the callers.
static void ResetModel()
{
    FillCells(1, 1, SCR_W, SCR_H, (Cell)(' ' | (normAttr << 8)));
    winLeft = 1, winTop = 1, winRight = SCR_W, winBottom = SCR_H;
    curX = curY = 1;
    textAttr = normAttr;
    textMode = TEXT_MODE_C80;
    cursorStart = 6, cursorEnd = 7;
    brightBg = false;
    pendingScan = -1;
    peekedCode = -1;
    BdaReset();
}

// The model is ready before any back end is chosen (the terminal is the default).
static struct ModelInit {
    ModelInit() { ResetModel(); }
} modelInit;

// --- back ends -----------------------------------------------------------

void ConUseVirtual()
{
    if (!useVirtual) TermLeave();
    useVirtual = true;
    screenUp = false;
    script.clear();
    keyObserver = nullptr;
    // Must precede ResetModel: BdaReset picks the CRT port from useVirtual and virtualAdapter.
    virtualAdapter = ADAPTER_VGA;
    ResetModel();
}

void ConUseTerminal()
{
    useVirtual = false;
    screenUp = false;
    script.clear();
    ResetModel();
}

bool ConIsVirtual() { return useVirtual; }

// ConTextMode registers this as the leave hook, so SpwLeaveScreen runs it on a fatal exit. With
// screenUp false, later ConPuts output goes to plain stdout and ConFlush does nothing.
void ConLeave()
{
    if (!useVirtual) TermLeave();
    screenUp = false;
}

void ConFlush()
{
    if (!useVirtual && screenUp) TermRefresh();
}

// --- virtual back end ----------------------------------------------------

void ConScriptKeys(const std::vector<int> &codes)
{
    for (int c : codes) script.push_back(c);
}

void ConScriptText(const char *text)
{
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) script.push_back(*p);
}

size_t ConScriptLeft() { return script.size(); }

void ConSetKeyObserver(void (*observer)(int code)) { keyObserver = observer; }

// Gives 80 characters whatever the window, but possibly more than 80 bytes, since code page 437
// graphics take up to three bytes in UTF-8. A row outside 1 to 25 gives an empty string.
std::string ConSnapshotRow(int row)
{
    std::string out;
    if (row < 1 || row > SCR_H) return out;
    for (int x = 0; x < SCR_W; x++) {
        uint8_t ch = (uint8_t)(cells[(row - 1) * SCR_W + x] & 0xFF);
        // A cell holding 0 is shown as a space; converted as it stands, it would put a NUL byte in
        // the text.
        std::string one(1, (char)(ch == 0 ? ' ' : ch));
        out += Cp437ToUtf8(one);
    }
    return out;
}

std::string ConSnapshotText()
{
    std::string out;
    for (int r = 1; r <= SCR_H; r++) {
        if (r > 1) out += '\n';
        out += ConSnapshotRow(r);
    }
    return out;
}

uint8_t ConCellChar(int x, int y)
{
    if (x < 1 || x > SCR_W || y < 1 || y > SCR_H) return 0;
    return (uint8_t)(cells[(y - 1) * SCR_W + (x - 1)] & 0xFF);
}

uint8_t ConCellAttr(int x, int y)
{
    if (x < 1 || x > SCR_W || y < 1 || y > SCR_H) return 0;
    return (uint8_t)(cells[(y - 1) * SCR_W + (x - 1)] >> 8);
}

void ConSetVirtualAdapter(int adapter)
{
    virtualAdapter = adapter;
    PutWord(BDA_CRT_PORT, MonoAdapter(adapter) ? 0x3B4 : 0x3D4);
}

// --- model for the terminal back end -------------------------------------

const Cell *ConModelCells() { return cells; }

// Turns the window-relative cursor into a screen position: in a window whose left edge is 10, curX
// 3 is screen column 12.
void ConModelCursor(int *x, int *y)
{
    *x = winLeft + curX - 1;
    *y = winTop + curY - 1;
}

bool ConCursorVisible() { return (cursorStart & 0x20) == 0; }
// Compares the cursor's height: the normal shape 6 to 7 gives 1, the solid shape 0 to 7 gives 7.
bool ConCursorSolid() { return ConCursorVisible() && (cursorEnd - (cursorStart & 0x1F)) > 3; }
bool ConBrightBackgrounds() { return brightBg; }

// --- conio-style calls ---------------------------------------------------

void ConTextMode(int mode)
{
    if (!useVirtual && !screenUp) {
        fflush(stdout);
        if (!TermStart()) {
            fprintf(stderr, "%s\n", TermStartError());
            exit(1);
        }
    }
    if (!screenUp) {
        SpwSetLeaveHook(ConLeave);
        screenUp = true;
    }
    textMode = (uint8_t)(mode == TEXT_MODE_BW80 ? TEXT_MODE_BW80 : TEXT_MODE_C80);
    winLeft = 1, winTop = 1, winRight = SCR_W, winBottom = SCR_H;
    textAttr = normAttr;
    // A mode set resets the cursor to its normal shape and blinking on.
    cursorStart = 6, cursorEnd = 7;
    brightBg = false;
    bda[BDA_MODE_CTRL] = MODE_CTRL_TEXT80;
    // Comes after the window and attribute are reset, so that the whole screen is cleared in the
    // normal colour and the cursor goes to its top left corner.
    ConClrScr();
}

void ConWindow(int left, int top, int right, int bottom)
{
    if (left < 1 || top < 1 || right > SCR_W || bottom > SCR_H || left > right || top > bottom) return;
    winLeft = left, winTop = top, winRight = right, winBottom = bottom;
    curX = curY = 1;
}

void ConTextAttr(uint8_t attr) { textAttr = attr; }

void ConClrScr()
{
    FillCells(winLeft, winTop, winRight, winBottom, Blank());
    curX = curY = 1;
}

void ConClrEol()
{
    FillCells(winLeft + curX - 1, winTop + curY - 1, winRight, winTop + curY - 1, Blank());
}

void ConGotoXY(int x, int y)
{
    if (x < 1 || y < 1 || x > winRight - winLeft + 1 || y > winBottom - winTop + 1) return;
    curX = x, curY = y;
}

int ConWhereX() { return curX; }
int ConWhereY() { return curY; }

static void ScrollWindowUp()
{
    // y counts rows from 1, so the source index y * SCR_W is already the row below. Only the
    // window's columns move. A one-row window skips the loop and is just blanked.
    for (int y = winTop; y < winBottom; y++)
        memmove(&cells[(y - 1) * SCR_W + (winLeft - 1)], &cells[y * SCR_W + (winLeft - 1)],
                (size_t)(winRight - winLeft + 1) * sizeof(Cell));
    FillCells(winLeft, winBottom, winRight, winBottom, Blank());
}

// Keeps the column: text needs a carriage return as well to start a new line at the left edge. On
// the window's last row the content scrolls and the cursor stays on that row.
static void LineFeed()
{
    if (winTop + curY - 1 >= winBottom) ScrollWindowUp();
    else curY++;
}

static void PutBytes(const char *text, size_t len)
{
    // Before ConTextMode or after ConLeave the bytes go out as they are, with no code page
    // conversion and no attribute.
    if (!screenUp) {
        fwrite(text, 1, len, stdout);
        fflush(stdout);
        return;
    }
    int width = winRight - winLeft + 1;
    for (size_t i = 0; i < len; i++) {
        uint8_t c = (uint8_t)text[i];
        switch (c) {
        case '\r': curX = 1; break;
        case '\n': LineFeed(); break;
        case '\b': if (curX > 1) curX--; break;
        case '\a': break;
        default:
            // Each part subtracts 2 because window edge and cursor both count from 1: window 1,1
            // with cursor 1,1 gives cell 0.
            cells[(winTop + curY - 2) * SCR_W + (winLeft + curX - 2)] = (Cell)(c | (textAttr << 8));
            // Wraps as soon as the last column is filled, not at the next character. Writing the
            // window's bottom right cell therefore scrolls the window; a caller that must fill
            // that cell without scrolling can use ConPutText.
            if (++curX > width) {
                curX = 1;
                LineFeed();
            }
        }
    }
}

void ConPuts(const char *text) { PutBytes(text, strlen(text)); }

int ConPrintf(const char *fmt, ...)
{
    char small[512];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (n < 0) return n;
    if ((size_t)n < sizeof small) {
        PutBytes(small, (size_t)n);
        return n;
    }
    std::string big((size_t)n + 1, '\0');
    // The first vsnprintf used up ap, so it has to be started again.
    va_start(ap, fmt);
    vsnprintf(&big[0], big.size(), fmt, ap);
    va_end(ap);
    PutBytes(big.data(), (size_t)n);
    return n;
}

void ConGetTextInfo(TextInfo *info)
{
    info->left = (uint8_t)winLeft;
    info->top = (uint8_t)winTop;
    info->right = (uint8_t)winRight;
    info->bottom = (uint8_t)winBottom;
    info->attr = textAttr;
    info->normAttr = normAttr;
    info->mode = textMode;
    info->screenHeight = SCR_H;
    info->screenWidth = SCR_W;
    info->curX = (uint8_t)curX;
    info->curY = (uint8_t)curY;
}

static bool RectOk(int left, int top, int right, int bottom)
{
    return left >= 1 && top >= 1 && right <= SCR_W && bottom <= SCR_H && left <= right && top <= bottom;
}

// Takes screen positions and ignores the window. dest needs room for width times height cells,
// stored row after row without gaps; a bad rectangle leaves it untouched.
int ConGetText(int left, int top, int right, int bottom, Cell *dest)
{
    if (!RectOk(left, top, right, bottom)) return 0;
    int w = right - left + 1;
    for (int y = top; y <= bottom; y++, dest += w)
        memcpy(dest, &cells[(y - 1) * SCR_W + (left - 1)], (size_t)w * sizeof(Cell));
    return 1;
}

int ConPutText(int left, int top, int right, int bottom, const Cell *src)
{
    if (!RectOk(left, top, right, bottom)) return 0;
    int w = right - left + 1;
    for (int y = top; y <= bottom; y++, src += w)
        memcpy(&cells[(y - 1) * SCR_W + (left - 1)], src, (size_t)w * sizeof(Cell));
    return 1;
}

int ConMoveText(int left, int top, int right, int bottom, int destLeft, int destTop)
{
    if (!RectOk(left, top, right, bottom)) return 0;
    int destRight = destLeft + right - left, destBottom = destTop + bottom - top;
    if (!RectOk(destLeft, destTop, destRight, destBottom)) return 0;
    // Copying through a buffer keeps overlapping source and destination correct. The source cells
    // stay as they are unless the destination covers them.
    std::vector<Cell> tmp((size_t)(right - left + 1) * (size_t)(bottom - top + 1));
    ConGetText(left, top, right, bottom, tmp.data());
    ConPutText(destLeft, destTop, destRight, destBottom, tmp.data());
    return 1;
}

void ConSetCursorType(int type)
{
    switch (type) {
    case CON_NOCURSOR: cursorStart = (uint8_t)(cursorStart | 0x20); break;
    case CON_SOLIDCURSOR: cursorStart = 0, cursorEnd = 7; break;
    default: cursorStart = 6, cursorEnd = 7; break;
    }
}

// --- keyboard ------------------------------------------------------------

static int NextCode()
{
    if (useVirtual) {
        // An exhausted script throws instead of waiting, since no further key could arrive during
        // the wait.
        if (script.empty()) throw ConScriptEnd();
        int code = script.front();
        script.pop_front();
        if (keyObserver) keyObserver(code);
        return code;
    }
    if (!screenUp) {
        // No screen yet: plain bytes from standard input.
        int c = getchar();
        if (c == EOF) SpwExit(1);
        return c;
    }
    TermRefresh();
    return TermReadKey(1);
}

// Codes from 0x100 up are extended keys and take two calls: 0x148 gives 0 first, then 0x48. The
// waiting second byte goes before a key that ConKbhit read ahead, so the two halves stay together.
int ConGetch()
{
    if (pendingScan >= 0) {
        int s = pendingScan;
        pendingScan = -1;
        return s;
    }
    int code = peekedCode;
    peekedCode = -1;
    if (code < 0) code = NextCode();
    if (code >= 0x100) {
        pendingScan = code & 0xFF;
        return 0;
    }
    return code & 0xFF;
}

int ConKbhit()
{
    if (pendingScan >= 0 || peekedCode >= 0) return 1;
    if (useVirtual) return script.empty() ? 0 : 1;
    if (!screenUp) return 0;
    TermRefresh();
    // The test for a key also reads it, so the code is kept for ConGetch. A negative result means
    // no key and leaves peekedCode empty.
    peekedCode = TermReadKey(0);
    return peekedCode >= 0 ? 1 : 0;
}

// --- video BIOS, BIOS data area, adapter ---------------------------------

int ConDetectAdapter()
{
    if (useVirtual) return virtualAdapter;
    return TermColours() >= 8 ? ADAPTER_VGA : ADAPTER_EGA_MONO;
}

int VidGetMode() { return textMode; }

void VidGetCursor(uint8_t *start, uint8_t *end)
{
    *start = cursorStart;
    *end = cursorEnd;
}

void VidSetCursor(uint8_t start, uint8_t end)
{
    cursorStart = start;
    cursorEnd = end;
}

void VidSetBlink(int blink)
{
    brightBg = blink == 0;
    if (blink) bda[BDA_MODE_CTRL] |= MODE_CTRL_BLINK;
    else bda[BDA_MODE_CTRL] &= (uint8_t)~MODE_CTRL_BLINK;
}

// Copies model state into the BIOS data area, in that direction only. A BdaWriteByte to one of
// these fields is overwritten at the next read and never moves the cursor or changes the mode.
static void BdaSync()
{
    bda[BDA_MODE] = textMode;
    // The BIOS counts columns and rows from 0, hence the 2: screen column 1 is stored as 0.
    bda[BDA_CURSOR_POS] = (uint8_t)(winLeft + curX - 2);
    bda[BDA_CURSOR_POS + 1] = (uint8_t)(winTop + curY - 2);
    bda[BDA_CURSOR_START] = cursorStart;
    bda[BDA_CURSOR_END] = cursorEnd;
    bda[BDA_PAGE] = 0;
}

uint8_t BdaReadByte(uint16_t offset)
{
    if (offset >= sizeof bda) return 0;
    BdaSync();
    return bda[offset];
}

// At 0x50 this gives the cursor column in the low byte and the row in the high byte. A word at
// 0xFF gets 0 as its high byte, which lies past the area's end.
uint16_t BdaReadWord(uint16_t offset)
{
    return (uint16_t)(BdaReadByte(offset) | (BdaReadByte((uint16_t)(offset + 1)) << 8));
}

void BdaWriteByte(uint16_t offset, uint8_t value)
{
    if (offset < sizeof bda) bda[offset] = value;
}

void PortOut(uint16_t port, uint8_t value)
{
    // Only the mode control register, four above the CRT base port (0x3D8 for 0x3D4), has an
    // effect. Its copy in the BIOS data area is not changed.
    uint16_t crt = (uint16_t)(bda[BDA_CRT_PORT] | (bda[BDA_CRT_PORT + 1] << 8));
    if (port == crt + 4) brightBg = (value & MODE_CTRL_BLINK) == 0;
}

// --- code page 437 -------------------------------------------------------

static const uint16_t cp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

uint32_t Cp437ToUnicode(uint8_t c) { return cp437[c]; }

// Other code points that stand for a CP437 glyph.
static const struct { uint16_t cp; uint8_t c; } cp437Alias[] = {
    {0x03B2, 0xE1}, // Greek beta for sharp s
    {0x03BC, 0xE6}, // Greek mu for micro sign
    {0x2126, 0xEA}, // ohm sign
    {0x2211, 0xE4}, // n-ary sum
    {0x2205, 0xED}, // empty set
    {0x2208, 0xEE}, // element of
    {0x00F8, 0xED}, // o with stroke
    {0x220A, 0xEE},
    {0x2713, 0xFB}, // check mark for square root
};

uint8_t UnicodeToCp437(uint32_t cp)
{
    if (cp < 0x80) return (uint8_t)cp; // ASCII, controls included
    static uint8_t *reverse = nullptr; // code points below 0x2600
    if (!reverse) {
        // Indexed by code point, 0 meaning no code page 437 form. The size must exceed the largest
        // code point in both tables, at present 0x2713, or the loops below would write past the
        // end.
        reverse = (uint8_t *)calloc(0x2720, 1);
        if (!reverse) return 0;
        for (int c = 1; c < 256; c++)
            if (cp437[c] >= 0x80) reverse[cp437[c]] = (uint8_t)c;
        // Aliases fill only free slots, so a code point that is itself in the code page keeps its
        // own byte.
        for (auto &a : cp437Alias)
            if (!reverse[a.cp]) reverse[a.cp] = a.c;
    }
    return cp < 0x2720 ? reverse[cp] : 0;
}

static void AppendUtf8(std::string &out, uint32_t cp)
{
    if (cp < 0x80) {
        out += (char)cp;
    } else if (cp < 0x800) {
        out += (char)(0xC0 | (cp >> 6));
        out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += (char)(0xE0 | (cp >> 12));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    } else {
        out += (char)(0xF0 | (cp >> 18));
        out += (char)(0x80 | ((cp >> 12) & 0x3F));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
}

std::string Cp437ToUtf8(const std::string &text)
{
    std::string out;
    // Every table entry is below 0x10000, so three bytes per character is the upper limit.
    out.reserve(text.size() * 3);
    for (unsigned char c : text) AppendUtf8(out, cp437[c]);
    return out;
}

std::string Utf8ToCp437(const std::string &utf8)
{
    std::string out;
    size_t i = 0, n = utf8.size();
    while (i < n) {
        uint8_t b = (uint8_t)utf8[i];
        uint32_t cp;
        size_t len;
        if (b < 0x80) cp = b, len = 1;
        else if (b >= 0xC2 && b <= 0xDF) cp = b & 0x1F, len = 2;
        else if (b >= 0xE0 && b <= 0xEF) cp = b & 0x0F, len = 3;
        else if (b >= 0xF0 && b <= 0xF4) cp = b & 0x07, len = 4;
        else { out += '?'; i++; continue; }
        size_t k = 1;
        for (; k < len && i + k < n && ((uint8_t)utf8[i + k] & 0xC0) == 0x80; k++)
            cp = (cp << 6) | ((uint8_t)utf8[i + k] & 0x3F);
        i += k;
        // Only the bytes that belonged to the cut-off sequence were skipped, so E2 41 gives a
        // question mark and then A; the 41 is not lost.
        if (k < len) { out += '?'; continue; }
        uint8_t c = UnicodeToCp437(cp);
        // UnicodeToCp437 returns 0 for no form, which is also the right answer for code point 0;
        // testing cp tells the two apart.
        out += (cp == 0 || c != 0) ? (char)c : '?';
    }
    return out;
}
