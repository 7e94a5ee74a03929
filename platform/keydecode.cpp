// Terminal input bytes to PC key codes.
#include "platform/keydecode.h"
#include "platform/console.h"

enum { EXT = 0x100, ESC = 0x1B, CTRL_BACKSPACE = 127 };

// The keys that sequences name, with the PC scan codes of their plain,
// Shift, Ctrl and Alt forms.
enum PadKey {
    K_NONE = -1,
    K_HOME, K_UP, K_PGUP, K_LEFT, K_RIGHT, K_END, K_DOWN, K_PGDN, K_INS, K_DEL,
    K_F1, K_F2, K_F3, K_F4, K_F5, K_F6, K_F7, K_F8, K_F9, K_F10, K_F11, K_F12,
    K_COUNT
};

static const uint8_t scanCodes[K_COUNT][4] = {
    {0x47, 0x47, 0x77, 0x97}, // Home
    {0x48, 0x48, 0x8D, 0x98}, // Up
    {0x49, 0x49, 0x84, 0x99}, // PgUp
    {0x4B, 0x4B, 0x73, 0x9B}, // Left
    {0x4D, 0x4D, 0x74, 0x9D}, // Right
    {0x4F, 0x4F, 0x75, 0x9F}, // End
    {0x50, 0x50, 0x91, 0xA0}, // Down
    {0x51, 0x51, 0x76, 0xA1}, // PgDn
    {0x52, 0x52, 0x92, 0xA2}, // Ins
    {0x53, 0x53, 0x93, 0xA3}, // Del
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, // F1-F10
    {0x85, 0x87, 0x89, 0x8B}, // F11
    {0x86, 0x88, 0x8A, 0x8C}, // F12
};

// Modifier bits as terminals send them (parameter value - 1).
enum { MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4 };

static int PadCode(int key, int mods)
{
    if (key == K_NONE) return KEYDEC_NONE;
    int col = (mods & MOD_ALT) ? 3 : (mods & MOD_CTRL) ? 2 : (mods & MOD_SHIFT) ? 1 : 0;
    return EXT + scanCodes[key][col];
}

// "CSI n ~" key numbers (vt220, xterm, rxvt, Linux console).
static int TildeKey(int n)
{
    switch (n) {
    case 1: case 7: return K_HOME;
    case 2: return K_INS;
    case 3: return K_DEL;
    case 4: case 8: return K_END;
    case 5: return K_PGUP;
    case 6: return K_PGDN;
    case 11: return K_F1;
    case 12: return K_F2;
    case 13: return K_F3;
    case 14: return K_F4;
    case 15: return K_F5;
    case 17: return K_F6;
    case 18: return K_F7;
    case 19: return K_F8;
    case 20: return K_F9;
    case 21: return K_F10;
    case 23: return K_F11;
    case 24: return K_F12;
    default: return K_NONE;
    }
}

// Final letters shared by CSI and SS3 forms.
static int LetterKey(uint8_t f)
{
    switch (f) {
    case 'A': return K_UP;
    case 'B': return K_DOWN;
    case 'C': return K_RIGHT;
    case 'D': return K_LEFT;
    case 'H': return K_HOME;
    case 'F': return K_END;
    case 'P': return K_F1;
    case 'Q': return K_F2;
    case 'R': return K_F3;
    case 'S': return K_F4;
    default: return K_NONE;
    }
}

// A character key with modifiers (CSI-u and modifyOtherKeys forms).
static int CharKey(int ch, int mods)
{
    if (mods & MOD_ALT) return KEYDEC_NONE;
    if (ch == 127 || ch == 8) return (mods & MOD_CTRL) ? CTRL_BACKSPACE : 8;
    if (ch == 9) return (mods & MOD_SHIFT) ? (int)EXT + 0x0F : 9;
    if (ch == 13 || ch == 27) return ch;
    if (mods & MOD_CTRL) {
        if (ch >= 'a' && ch <= 'z') return ch - 'a' + 1;
        if (ch > '@' && ch <= '_') return ch - '@'; // Ctrl-@ (0) is no key, as the NUL byte
        return KEYDEC_NONE;
    }
    if (ch < 0x20) return KEYDEC_NONE;
    uint8_t c = UnicodeToCp437((uint32_t)ch);
    return c ? (int)c : (int)KEYDEC_NONE;
}

static int ParseParams(const uint8_t *p, size_t n, int *params, int max)
{
    int count = 0, cur = -1;
    for (size_t i = 0; i < n; i++) {
        if (p[i] >= '0' && p[i] <= '9') {
            cur = (cur < 0 ? 0 : cur) * 10 + (p[i] - '0');
            if (cur > 0xFFFFF) cur = 0xFFFFF;
        } else if (p[i] == ';' || p[i] == ':') {
            if (count < max) params[count++] = cur;
            cur = -1;
        } else {
            return -1; // private markers such as '<' or '?': nothing of ours
        }
    }
    if (count < max) params[count++] = cur;
    return count;
}

static int ModsOf(int param) { return param > 1 ? (param - 1) & 7 : 0; }

// Interprets a complete CSI sequence: parameters p[0..n), final byte f.
static int CsiKey(const uint8_t *p, size_t n, uint8_t f)
{
    int params[4] = {-1, -1, -1, -1};
    int count = ParseParams(p, n, params, 4);
    if (count < 0) return KEYDEC_NONE;
    int p1 = params[0], p2 = count > 1 ? params[1] : -1;
    switch (f) {
    case '~': case '^': case '$': case '@': {
        int mods = ModsOf(p2);
        if (f == '^') mods |= MOD_CTRL;          // rxvt forms
        if (f == '$') mods |= MOD_SHIFT;
        if (f == '@') mods |= MOD_CTRL | MOD_SHIFT;
        if (p1 == 27 && count >= 3 && f == '~') return CharKey(params[2], ModsOf(p2)); // modifyOtherKeys
        return PadCode(TildeKey(p1), mods);
    }
    case 'u':
        return p1 < 0 ? KEYDEC_NONE : CharKey(p1, ModsOf(p2));
    case 'Z':
        return EXT + 0x0F; // Shift-Tab
    case 'a': return PadCode(K_UP, MOD_SHIFT);   // rxvt Shift-arrows
    case 'b': return PadCode(K_DOWN, MOD_SHIFT);
    case 'c': return PadCode(K_RIGHT, MOD_SHIFT);
    case 'd': return PadCode(K_LEFT, MOD_SHIFT);
    default:
        if (p1 > 1 && count == 1) return KEYDEC_NONE; // "CSI 2 A" and the like are no keys
        return PadCode(LetterKey(f), ModsOf(p2));
    }
}

static int Ss3Key(const uint8_t *p, size_t n, uint8_t f)
{
    int params[2] = {-1, -1};
    int count = ParseParams(p, n, params, 2);
    if (count < 0) return KEYDEC_NONE;
    int mods = ModsOf(count > 1 ? params[1] : params[0]);
    if (f >= 'j' && f <= 'y') return "*+,-./0123456789"[f - 'j']; // keypad, application mode
    switch (f) {
    case 'M': return 13;  // keypad Enter
    case 'X': return '='; // keypad =
    case 'a': return PadCode(K_UP, MOD_CTRL); // rxvt Ctrl-arrows
    case 'b': return PadCode(K_DOWN, MOD_CTRL);
    case 'c': return PadCode(K_RIGHT, MOD_CTRL);
    case 'd': return PadCode(K_LEFT, MOD_CTRL);
    default: return PadCode(LetterKey(f), mods);
    }
}

// Length of a CSI or SS3 sequence starting at buf (buf[0] = ESC, buf[1] = '['
// or 'O'); 0 while incomplete. *bad is set when it ends in a byte that cannot
// belong to it (the sequence is then the bytes before that one).
static size_t ControlSequenceLength(const uint8_t *buf, size_t len, bool *bad)
{
    *bad = false;
    for (size_t i = 2; i < len; i++) {
        uint8_t b = buf[i];
        if (b >= 0x40 && b <= 0x7E) return i + 1;
        if (b >= 0x20 && b <= 0x3F) continue;
        *bad = true;
        return i;
    }
    return 0;
}

static size_t DecodeEscape(const uint8_t *buf, size_t len, int timedOut, int *code)
{
    *code = KEYDEC_NONE;
    if (len == 1) {
        if (!timedOut) return 0;
        *code = 27;
        return 1;
    }
    uint8_t b = buf[1];
    if (b == ESC) { // Esc pressed twice: the first one is a key of its own
        *code = 27;
        return 1;
    }
    if (b != '[' && b != 'O') return 2; // an Alt key (Alt-Backspace too): swallowed
    if (b == '[' && len >= 3 && buf[2] == '[') { // Linux console F1-F5: ESC [ [ A..E
        if (len < 4) {
            if (timedOut) return len;
            return 0;
        }
        if (buf[3] >= 'A' && buf[3] <= 'E') *code = PadCode(K_F1 + (buf[3] - 'A'), 0);
        return 4;
    }
    bool bad;
    size_t n = ControlSequenceLength(buf, len, &bad);
    if (n == 0) return timedOut ? len : 0;
    if (bad) return n;
    if (b == '[') *code = CsiKey(buf + 2, n - 3, buf[n - 1]);
    else *code = Ss3Key(buf + 2, n - 3, buf[n - 1]);
    return n;
}

static size_t DecodeUtf8(const uint8_t *buf, size_t len, int timedOut, int *code)
{
    *code = KEYDEC_NONE;
    uint8_t b = buf[0];
    size_t need;
    uint32_t cp;
    if (b >= 0xC2 && b <= 0xDF) need = 2, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF) need = 3, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4) need = 4, cp = b & 0x07;
    else return 1; // a stray or invalid byte
    for (size_t i = 1; i < need; i++) {
        if (i >= len) return timedOut ? len : 0;
        if ((buf[i] & 0xC0) != 0x80) return i; // broken: drop what came so far
        cp = (cp << 6) | (buf[i] & 0x3F);
    }
    uint8_t c = cp >= 0x80 ? UnicodeToCp437(cp) : 0;
    if (c) *code = c;
    return need;
}

size_t KeyDecode(const uint8_t *buf, size_t len, uint8_t backspace, int timedOut, int *code)
{
    *code = KEYDEC_NONE;
    if (len == 0) return 0;
    uint8_t b = buf[0];
    if (b == ESC) return DecodeEscape(buf, len, timedOut, code);
    if (b == backspace) {
        *code = 8;
        return 1;
    }
    if (b == 0x7F || b == 0x08) {
        // The byte that is not the terminal's Backspace.
        *code = b == 0x08 ? CTRL_BACKSPACE : EXT + 0x53;
        return 1;
    }
    if (b == 0) return 1; // Ctrl-Space: no PC key of ours
    if (b < 0x80) {
        *code = b;
        return 1;
    }
    return DecodeUtf8(buf, len, timedOut, code);
}
