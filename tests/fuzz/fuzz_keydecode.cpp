// Fuzz target of the key decoder: any bytes a terminal may send, decoded
// key by key as the console does, with either Backspace byte and with and
// without the Esc delay run out. Every step takes at most the bytes there
// are and gives a valid key code or none; once the delay is over every
// step takes at least one byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "platform/keydecode.h"

static void CheckCode(int code);

static void DecodeAll(const uint8_t *data, size_t size, uint8_t backspace, bool waitForMore)
{
    size_t pos = 0;
    while (pos < size) {
        int code = 12345;
        size_t n = KeyDecode(data + pos, size - pos, backspace, waitForMore ? 0 : 1, &code);
        if (n > size - pos) abort();
        if (n == 0) {
            if (!waitForMore) abort();
            // The console then waits out the delay and decodes again.
            n = KeyDecode(data + pos, size - pos, backspace, 1, &code);
            if (n == 0 || n > size - pos) abort();
        }
        CheckCode(code);
        pos += n;
    }
}

static void CheckCode(int code)
{
    if (code != KEYDEC_NONE && !(code >= 1 && code <= 255) && !(code >= 0x100 && code <= 0x1FF)) abort();
}

// The bytes arrive one at a time; a step that needs more waits for the
// next byte, and the delay runs out only after the last.
static void DecodeTrickle(const uint8_t *data, size_t size, uint8_t backspace)
{
    size_t start = 0;
    for (size_t have = 1; have <= size; have++) {
        while (start < have) {
            int code = 12345;
            size_t len = have - start;
            size_t n = KeyDecode(data + start, len, backspace, len > 4096, &code);
            if (n > len) abort();
            if (n == 0) break;
            CheckCode(code);
            start += n;
        }
    }
    while (start < size) {
        int code = 12345;
        size_t n = KeyDecode(data + start, size - start, backspace, 1, &code);
        if (n == 0 || n > size - start) abort();
        CheckCode(code);
        start += n;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (uint8_t backspace : {(uint8_t)0x7F, (uint8_t)0x08}) {
        DecodeAll(data, size, backspace, true);
        DecodeAll(data, size, backspace, false);
        DecodeTrickle(data, size, backspace);
    }
    return 0;
}
