// Key table and key strings.
#include "ui/keys.h"

#include <cstdlib>
#include <cstring>

#include "platform/assert.h"
#include "platform/console.h"

// Turns key strings into entries of one global table and sends key presses through it. KeyBind
// fills the table, while KeyProcess reads the console and KeyDispatch takes a ready code, both
// calling whatever entry is there at that moment. KeySave and KeyRestore bracket temporary
// bindings.
KeyHandler keyTable[KEY_TABLE_SIZE];

// One key of a key string: a byte, or "/" and a byte for an extended key.
static int KeyParseOne(const uint8_t **pp)
{
    const uint8_t *p = *pp;
    int code = *p++;
    // "/" is a prefix only when a byte follows, so p never steps past the terminating zero.
    if (code == '/' && *p != 0)
        code = KEY_EXTENDED + *p++;
    *pp = p;
    return code;
}

void KeyBind(const char *keys, KeyHandler handler)
{
    const uint8_t *p = (const uint8_t *)keys;
    while (*p != 0) {
        int first = KeyParseOne(&p);
        int last = first;
        if (*p == '-') {
            p++;
            if (*p != 0)
                last = KeyParseOne(&p);
        }
        for (int code = first; code <= last; code++)
            keyTable[code] = handler;
    }
}

KeyHandler *KeySave()
{
    KeyHandler *p = (KeyHandler *)malloc(sizeof keyTable);
    SPW_ASSERT(p != NULL, "keys", 162);
    memcpy(p, keyTable, sizeof keyTable);
    return p;
}

void KeyRestore(KeyHandler *saved)
{
    memcpy(keyTable, saved, sizeof keyTable);
    free(saved);
}

void KeyProcess(uint8_t wait)
{
    if (!wait && !ConKbhit())
        return;
    int code = ConGetch() & 0xFF;
    // The masks keep code within 0-511, so it can index the table without a range check.
    if (code == 0)
        code = KEY_EXTENDED + (ConGetch() & 0xFF);
    KeyHandler h = keyTable[code];
    if (h != NULL)
        h((int16_t)code);
}

void KeyDispatch(int16_t code)
{
    if (code < 0 || code >= KEY_TABLE_SIZE)
        return;
    KeyHandler h = keyTable[code];
    if (h != NULL)
        h(code);
}
