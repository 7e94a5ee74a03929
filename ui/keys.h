// Key codes and the global key table.
//
// A key code is 0-255 for an ordinary key (the byte the keyboard gives) or
// KEY_EXTENDED + scan code for an extended key (the keyboard gives 0, then
// the scan code). keyTable maps every code to a handler; a screen binds its
// keys with key strings, then calls KeyProcess(1) until one of its handlers
// ends it. Modal parts take a copy of the whole table with KeySave and put
// it back with KeyRestore, which discards everything bound in between.
//
// Key strings, read left to right with no separators:
//   - a byte names that ordinary key (bytes are unsigned);
//   - "/" and any byte names KEY_EXTENDED + that byte; a "/" that ends the
//     string is the "/" key itself;
//   - key "-" key names the inclusive range (nothing when the second is
//     below the first); a "-" that ends the string is dropped; a "-" where
//     an item begins is the "-" key.
#ifndef SPW_UI_KEYS_H
#define SPW_UI_KEYS_H

#include <cstdint>

enum {
    KEY_TABLE_SIZE = 512,
    KEY_EXTENDED = 0x100,

    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_ESC = 27,
    KEY_CTRL_BACKSPACE = 127,
    KEY_SHIFT_TAB = 0x10F,
    KEY_F1 = 0x13B,
    KEY_F2 = 0x13C,
    KEY_F3 = 0x13D,
    KEY_F4 = 0x13E,
    KEY_F5 = 0x13F,
    KEY_F6 = 0x140,
    KEY_F7 = 0x141,
    KEY_F8 = 0x142,
    KEY_F9 = 0x143,
    KEY_F10 = 0x144,
    KEY_HOME = 0x147,
    KEY_UP = 0x148,
    KEY_PGUP = 0x149,
    KEY_LEFT = 0x14B,
    KEY_RIGHT = 0x14D,
    KEY_END = 0x14F,
    KEY_DOWN = 0x150,
    KEY_PGDN = 0x151,
    KEY_INS = 0x152,
    KEY_DEL = 0x153,
    KEY_CTRL_DEL = 0x193,
};

// A handler receives the code under which it was found.
typedef void (*KeyHandler)(int16_t key);

// Indexed by key code; a null entry means the key is ignored.
extern KeyHandler keyTable[KEY_TABLE_SIZE];

// Stores handler (or null: unbinds) for every code the key string names.
void KeyBind(const char *keys, KeyHandler handler);
// A new heap copy of the whole table (assertion on allocation failure).
KeyHandler *KeySave();
// Copies saved back into the table and frees it.
void KeyRestore(KeyHandler *saved);
// Reads one key (waiting when wait is non-zero; otherwise returns at once
// when no key is waiting) and calls the handler bound to it at that moment.
void KeyProcess(uint8_t wait);
// Calls the handler bound to code, as if the key had been pressed.
void KeyDispatch(int16_t code);

#endif
