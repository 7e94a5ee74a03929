// Little-endian field access over record and file buffers (internal to db/).
#ifndef SPW_DB_RECBYTES_H
#define SPW_DB_RECBYTES_H

#include <cstdint>

inline int16_t RdI16(const uint8_t *p) { return (int16_t)(uint16_t)(p[0] | (p[1] << 8)); }
inline uint16_t RdU16(const uint8_t *p) { return (uint16_t)(p[0] | (p[1] << 8)); }
inline uint32_t RdU32(const uint8_t *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
inline void WrU16(uint8_t *p, uint16_t v) { p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); }
inline void WrI16(uint8_t *p, int16_t v) { WrU16(p, (uint16_t)v); }
inline void WrU32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); p[2] = (uint8_t)(v >> 16); p[3] = (uint8_t)(v >> 24);
}

// Bounded copy of a text field of size fieldSize into buf (n bytes): the
// characters up to the terminator, at most n, the rest zero-filled.
inline void CopyTextOut(const uint8_t *field, int fieldSize, char *buf, int n)
{
    int i = 0;
    for (; i < n && i < fieldSize && field[i]; i++) buf[i] = (char)field[i];
    for (; i < n; i++) buf[i] = 0;
}

// Stores text into a field of fieldSize bytes: at most fieldSize - 1
// characters, zero-filled, always terminated.
inline void CopyTextIn(uint8_t *field, int fieldSize, const char *text)
{
    int i = 0;
    for (; i < fieldSize - 1 && text[i]; i++) field[i] = (uint8_t)text[i];
    for (; i < fieldSize; i++) field[i] = 0;
}

#endif
