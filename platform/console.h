// The text console: an 80x25 PC text screen with conio-style calls, the
// emulated video BIOS and the keyboard.
//
// One model, two back ends. The model is video memory of 80x25 cells (a
// code page 437 byte and an attribute byte each) plus the console state:
// the current output window (1-based, inclusive, cursor relative to it),
// the text attribute, the cursor position and type, and the emulated video
// BIOS (cursor shape, blink / bright-background switch, BIOS data area,
// adapter kind).
//
// - Terminal back end (ConUseTerminal, the default): ncursesw presents the
//   model; CP437 is translated to Unicode only at the output edge; keys are
//   decoded from the terminal's sequences into PC key codes.
// - Virtual back end (ConUseVirtual): the same model with a scripted queue
//   of keys, for tests. Reading past the end of the script throws
//   ConScriptEnd, so a test never hangs.
//
// Until the screen is set up (ConTextMode), ConPuts and ConPrintf write
// their bytes unchanged to the standard output stream, as a PC console
// does before a program switches modes; that is how the start-up messages
// appear. The terminal is given back by ConLeave (also registered with
// SpwSetLeaveHook, atexit and the fatal signals), however the program ends;
// after ConLeave, ConPuts writes to standard output again.
//
// Keys in the terminal (see keydecode.h): the terminal's Backspace gives 8,
// Ctrl-Backspace (0x08 from most terminals, or ESC-prefixed forms) 127; Esc
// counts as a key of its own when nothing follows it within ESCDELAY
// milliseconds (default 50); a sequence that is not a key, and an Alt key
// (Esc with a character right behind it), is dropped. While the terminal is
// smaller than 80x25 it shows a notice and keys are dropped. With blinking
// on, attribute bit 7 is shown as the terminal's blink attribute.
#ifndef SPW_PLATFORM_CONSOLE_H
#define SPW_PLATFORM_CONSOLE_H

#include <cstdint>
#include <string>
#include <vector>

// One screen cell: character (CP437) in the low byte, attribute in the high.
typedef uint16_t Cell;

struct TextInfo {
    uint8_t left, top, right, bottom; // output window, 1-based, inclusive
    uint8_t attr;                     // current text attribute
    uint8_t normAttr;                 // attribute in force when the console started
    uint8_t mode;                     // TEXT_MODE_BW80 or TEXT_MODE_C80
    uint8_t screenHeight, screenWidth;
    uint8_t curX, curY;               // cursor, relative to the output window, 1-based
};

enum {
    TEXT_MODE_BW80 = 2,
    TEXT_MODE_C80 = 3,
};

// Cursor types of ConSetCursorType.
enum {
    CON_NOCURSOR = 0,
    CON_SOLIDCURSOR = 1,
    CON_NORMALCURSOR = 2,
};

// Display adapter codes (the values the detection reports).
enum {
    ADAPTER_NONE = -2,
    ADAPTER_CGA = 1,
    ADAPTER_MCGA = 2,
    ADAPTER_EGA = 3,
    ADAPTER_EGA64 = 4,
    ADAPTER_EGA_MONO = 5,
    ADAPTER_IBM8514 = 6,
    ADAPTER_HERCULES = 7,
    ADAPTER_ATT400 = 8,
    ADAPTER_VGA = 9,
    ADAPTER_PC3270 = 10,
};

// --- back ends -----------------------------------------------------------

// Tests: virtual screen, scripted keys. Resets the whole model (screen
// blank in attribute 07h, full-screen window, no script, adapter VGA,
// direct output mode until ConTextMode).
void ConUseVirtual();
// Program: the ncursesw terminal (curses starts at the first ConTextMode).
void ConUseTerminal();
bool ConIsVirtual();

// Gives the terminal back (modes, cursor, screen). Idempotent.
void ConLeave();
// Pushes the model to the terminal now (busy boxes call it before long work;
// reading a key does it by itself). Does nothing in the virtual back end.
void ConFlush();

// --- virtual back end: keys and snapshots --------------------------------

struct ConScriptEnd {}; // thrown when a script runs out of keys

// Appends key codes to the script: 0-255 ordinary keys, 0x100 + scan code
// for extended keys (delivered as 0 then the scan code).
void ConScriptKeys(const std::vector<int> &codes);
// Appends the bytes of a string as ordinary keys.
void ConScriptText(const char *text);
// Keys still waiting in the script.
size_t ConScriptLeft();
// Called (if set) whenever a key is read from the script, with the code;
// lets a test look at the screen at the moment a key is consumed.
void ConSetKeyObserver(void (*observer)(int code));

// Row r (1-25) as UTF-8 (CP437 translated), 80 characters.
std::string ConSnapshotRow(int row);
// The whole screen, 25 UTF-8 lines joined by '\n'.
std::string ConSnapshotText();
// Character byte and attribute of one cell (1-based).
uint8_t ConCellChar(int x, int y);
uint8_t ConCellAttr(int x, int y);
// Tests choose the adapter the detection reports and the colour capability.
void ConSetVirtualAdapter(int adapter);

// --- conio-style calls ---------------------------------------------------

// Sets the mode, full-screen window, attr = normAttr, clears. Like a BIOS
// mode set it also gives the cursor its normal shape (lines 6-7, visible)
// and switches blinking on.
void ConTextMode(int mode);
void ConWindow(int left, int top, int right, int bottom); // ignored when invalid
void ConTextAttr(uint8_t attr);
void ConClrScr();            // clears the output window, cursor to 1,1
void ConClrEol();            // from the cursor to the window's right edge
void ConGotoXY(int x, int y); // relative to the window; ignored when outside
int ConWhereX();
int ConWhereY();
// Writes text at the cursor in the current attribute, wrapping at the
// window's right edge and scrolling the window at its bottom, as a PC
// console does: the wrap happens as soon as the last column is written, so
// filling the window's bottom-right cell scrolls it. \r goes to column 1,
// \n down one line (no carriage return), \b back one column, \a is
// ignored; every other byte is a glyph.
void ConPuts(const char *text);
int ConPrintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void ConGetTextInfo(TextInfo *info);
// Rectangles in absolute screen coordinates, inclusive; 0 when out of bounds.
int ConGetText(int left, int top, int right, int bottom, Cell *dest);
int ConPutText(int left, int top, int right, int bottom, const Cell *src);
int ConMoveText(int left, int top, int right, int bottom, int destLeft, int destTop);
void ConSetCursorType(int type);

// Keyboard: blocks for a key; an extended key gives 0, then its scan code.
int ConGetch();
// 1 when a key is waiting.
int ConKbhit();

// --- the emulated video BIOS, BIOS data area and adapter detection --------

int ConDetectAdapter();                         // colour terminal: VGA; else EGA mono
int VidGetMode();                               // int 10h, 0Fh
void VidGetCursor(uint8_t *start, uint8_t *end); // int 10h, 03h
void VidSetCursor(uint8_t start, uint8_t end);  // int 10h, 01h; bit 5 of start hides
void VidSetBlink(int blink);                    // int 10h, AX=1003h, BL=blink
uint8_t BdaReadByte(uint16_t offset);           // segment 0040h
uint16_t BdaReadWord(uint16_t offset);
void BdaWriteByte(uint16_t offset, uint8_t value);
void PortOut(uint16_t port, uint8_t value);     // only the CRT mode-control port matters
// State for tests and the presentation: is the cursor visible, and is bit 7
// of an attribute a bright background (blinking off)?
bool ConCursorVisible();
bool ConBrightBackgrounds();

// --- code page 437 -------------------------------------------------------

// Unicode code point of a CP437 byte (0x00-0x1F as the PC's graphic glyphs).
uint32_t Cp437ToUnicode(uint8_t c);
// CP437 byte of a Unicode code point, or 0 when it has none.
uint8_t UnicodeToCp437(uint32_t cp);
// CP437 text to UTF-8 and back (unmappable code points become '?').
std::string Cp437ToUtf8(const std::string &cp437);
std::string Utf8ToCp437(const std::string &utf8);

#endif
