// Screen set-up and restore.
#include "ui/screen.h"

#include "platform/console.h"
#include "ui/windows.h"

// Sets the screen up at the start and puts it back at the end. ScreenInit detects the adapter,
// picks the attribute set and text mode, hides the cursor and turns blinking off. ScreenRestore
// relies on the displayAdapter stored there.
const ScreenAttrs monoAttrs = {0x0F, 0x0F, 0x0F, 0x0F, 0x70, 0x0F, 0x0F, 0xF0, 0x0F, 0x07};
const ScreenAttrs colourAttrs = {0xF0, 0xE0, 0x4F, 0x4F, 0x1F, 0xE0, 0x0E, 0x0F, 0xFC, 0xF0};

ScreenAttrs screenAttrs = colourAttrs;
int16_t displayAdapter = ADAPTER_VGA;

enum {
    BDA_CRT_PORT = 0x63,     // CRT controller base port (word)
    BDA_MODE_CONTROL = 0x65, // BIOS copy of the mode-control byte
    MODE_BLINK = 0x20,
};

static bool BlinkThroughPort(int adapter)
{
    return adapter == ADAPTER_HERCULES || adapter == ADAPTER_CGA || adapter == ADAPTER_MCGA;
}

static void SetBlink(int adapter, int blink)
{
    if (BlinkThroughPort(adapter)) {
        // The mode-control register is four ports above the controller's base: 0x3D4 gives 0x3D8.
        uint16_t port = (uint16_t)(BdaReadWord(BDA_CRT_PORT) + 4);
        uint8_t mode = BdaReadByte(BDA_MODE_CONTROL);
        mode = blink ? (uint8_t)(mode | MODE_BLINK) : (uint8_t)(mode & ~MODE_BLINK);
        PortOut(port, mode);
        // The BIOS copy is kept in step because the next call starts from it.
        BdaWriteByte(BDA_MODE_CONTROL, mode);
    } else {
        VidSetBlink(blink);
    }
}

void ScreenInit(int16_t *mono)
{
    displayAdapter = (int16_t)ConDetectAdapter();
    int a = displayAdapter;
    if (*mono || a == ADAPTER_NONE || a == ADAPTER_MCGA || a == ADAPTER_EGA_MONO || a == ADAPTER_HERCULES) {
        *mono = 1;
        screenAttrs = monoAttrs;
        WinInit(TEXT_MODE_BW80, displayAdapter);
    } else {
        screenAttrs = colourAttrs;
        WinInit(TEXT_MODE_C80, displayAdapter);
    }
    if (a == ADAPTER_HERCULES)
        WinCursorShape(12, 13);
    else if (a != ADAPTER_VGA)
        WinCursorShape(6, 7);
    WinCursor(CURSOR_HIDDEN);
    // With blinking off, attribute bit 7 means a bright background, so 0xF0 is black on bright
    // white.
    SetBlink(a, 0);
}

void ScreenRestore(int16_t mono)
{
    SetBlink(displayAdapter, 1);
    ConTextMode(mono ? TEXT_MODE_BW80 : TEXT_MODE_C80);
    WinCursor(CURSOR_NORMAL);
}
