// Terminal input bytes to PC key codes. Pure and table-driven: no terminal
// is needed, so every sequence can be tested.
//
// KeyDecode looks at the bytes waiting in a buffer and decodes the first key:
// - ordinary bytes are the key's byte; typed UTF-8 characters become their
//   code page 437 byte (characters CP437 lacks are dropped);
// - escape sequences of xterm, tmux, screen, rxvt and the Linux console
//   (CSI, SS3 and the Linux "ESC [ [" function keys) become 0x100 + the PC
//   scan code, with the PC's own codes for Shift, Ctrl and Alt forms;
// - a sequence it does not know is swallowed whole, never delivered as Esc;
// - a lone Esc is told apart from the start of a sequence by the caller's
//   delay: while more bytes may come (timedOut 0), an incomplete sequence
//   asks for more.
//
// Backspace: the terminal's Backspace byte (terminfo kbs, 0x7F on nearly
// every terminal) gives 8. The other of 0x08 / 0x7F is then Ctrl-Backspace
// (127): with kbs 0x7F, xterm, tmux, screen and the Linux console send 0x08
// for Ctrl-Backspace (Ctrl-H therefore also reads as Ctrl-Backspace); with
// kbs 0x08, 0x7F is the Delete key. The CSI-u / modifyOtherKeys forms of
// Ctrl-Backspace give 127 as well; ESC 0x7F and ESC 0x08 are Alt-Backspace
// and, like every Alt key, are dropped.
#ifndef SPW_PLATFORM_KEYDECODE_H
#define SPW_PLATFORM_KEYDECODE_H

#include <cstddef>
#include <cstdint>

enum { KEYDEC_NONE = -1 }; // the bytes taken were swallowed

// Decodes the first key of buf[0..len). Returns the number of bytes the key
// takes (at least 1 when len > 0), or 0 when the bytes are an incomplete
// sequence and timedOut is 0. *code gets the key code (1-255, or 0x100 + scan
// code) or KEYDEC_NONE. backspace is the terminal's Backspace byte.
size_t KeyDecode(const uint8_t *buf, size_t len, uint8_t backspace, int timedOut, int *code);

#endif
