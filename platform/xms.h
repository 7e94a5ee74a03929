// Emulated extended-memory driver, with the calling shape of an XMS
// driver: an installation check through the multiplex interrupt, then a
// driver entry called with the function number in AH and the other
// registers as the standard defines.
//
//   installation check  XmsMultiplex(0x4300) -> AL 0x80 when installed
//   entry point         XmsMultiplex(0x4310) installs; XmsEntryPoint()
//   08h query free      -> AX largest free block KB, DX total free KB
//   09h allocate        DX = KB -> AX 1, DX handle
//   0Ah free            DX = handle -> AX 1
//   0Bh move            si = XmsMoveParams -> AX 1
// Failures: AX 0 and BL one of the XMS_ERR codes. A move checks its length
// (even), its handles and that both ranges lie inside their blocks; it
// never writes outside a block. Handle 0 is conventional memory: its
// offset is then the buffer's address.
//
// Size: SPOOLWS_XMS_KB (0 = no driver installed; unset: 16384 KB), read
// when the driver is first used. Tests set it up directly.
#ifndef SPW_PLATFORM_XMS_H
#define SPW_PLATFORM_XMS_H

#include <cstdint>

enum {
    XMS_ERR_NOT_IMPLEMENTED = 0x80,
    XMS_ERR_NO_MEMORY = 0xA0,
    XMS_ERR_NO_HANDLES = 0xA1,
    XMS_ERR_BAD_HANDLE = 0xA2,
    XMS_ERR_BAD_SRC_HANDLE = 0xA3,
    XMS_ERR_BAD_SRC_OFFSET = 0xA4,
    XMS_ERR_BAD_DEST_HANDLE = 0xA5,
    XMS_ERR_BAD_DEST_OFFSET = 0xA6,
    XMS_ERR_BAD_LENGTH = 0xA7,
};

// The standard's move structure; an offset with handle 0 holds an address.
struct XmsMoveParams {
    uint32_t length;  // bytes, even
    uint16_t srcHandle;
    uintptr_t srcOffset;
    uint16_t destHandle;
    uintptr_t destOffset;
};

struct XmsRegs {
    uint16_t ax, bx, dx;
    const XmsMoveParams *si;  // function 0Bh
};

typedef void (*XmsEntry)(XmsRegs *r);

// Interrupt 2Fh: AX = 4300h returns AL (0x80 when a driver is installed);
// AX = 4310h makes the entry available (0 when none is installed).
uint8_t XmsMultiplex(uint16_t ax);
XmsEntry XmsEntryPoint();

// SPOOLWS_XMS_KB: *kb gets the driver's size; false (size: the default)
// when the variable is set to anything but empty or 0 to XMS_SETTING_MAX_KB.
enum : uint32_t { XMS_SETTING_DEFAULT_KB = 16384, XMS_SETTING_MAX_KB = 4000000 };
bool XmsSettingKb(uint32_t *kb);

// Tests: a fresh driver of sizeKb KB (0 = none installed); every block is
// dropped, the move count cleared and the handle limit set to 128.
void XmsDrvSetup(uint32_t sizeKb);
// Most handles the driver gives out.
void XmsDrvSetHandleLimit(uint16_t n);
// Splits the free memory into pieces of at most pieceKb KB, so that the
// largest free block is pieceKb while the total stays nearly the same.
void XmsDrvFragment(uint16_t pieceKb);
// Moves done (function 0Bh calls that succeeded) since setup.
uint32_t XmsDrvMoveCount();
// Blocks currently allocated.
uint16_t XmsDrvBlocksHeld();

#endif
