// String pool of the music file: every text of the database stands at the
// end of the file, strings first (each with its zero byte), then one length
// byte per string (length with the zero byte), then the count (uint16).
//
// Reading: StrPoolBeginRead, then per record StrPoolPeekLength(Ahead) and
// StrPoolRequest in pool order, then StrPoolEndRead delivers every requested
// text to its setter. Writing: StrPoolBeginWrite, StrPoolQueue in pool
// order, StrPoolEndWrite writes the pool at the stream's position.
// The pending entries sit in a disk-backed array (its file in the current
// directory, else in the temporary directory); each holds a record handle
// and the code of its callback (callbacks are registered in a table here,
// never stored as pointers).
//
// Failures are reported, never ignored: Begin* return 0 when the pool does
// not fit the file or the disk array cannot be created; End* return 0 when a
// read, a write or the disk array failed. A pool that failed is over (its
// arrays freed); the caller reports and leaves the file alone.
#ifndef SPW_DB_STRPOOL_H
#define SPW_DB_STRPOOL_H

#include <cstdint>
#include <cstdio>

#include "store/xmalloc.h"

typedef void (*StrPoolSetter)(XHandle h, const char *text);
typedef char *(*StrPoolGetter)(XHandle h, char *buf, int16_t n);

constexpr int STRPOOL_CHUNK = 2048;
constexpr int STRPOOL_GROW = 512;
constexpr int STRPOOL_TEXT_MAX = 100;
constexpr uint32_t STRPOOL_MAX_STRINGS = 65535;  // the count is a uint16

// Reading. BeginRead checks the count and length table against the file
// (the strings must end at the length table and every string must carry its
// zero byte at its end) and leaves the stream's position as it was.
int StrPoolBeginRead(FILE *stream);
uint16_t StrPoolCount();              // strings in the pool being read
uint32_t StrPoolStart();              // file offset of string 0
int16_t StrPoolPeekLength();
int16_t StrPoolPeekLengthAhead(int16_t k);
// Length without the zero byte of string i of the pool; -1 past its end.
int16_t StrPoolLength(uint32_t i);
int16_t StrPoolRequest(XHandle h, StrPoolSetter setter);
int StrPoolEndRead();
// Ends a read early: frees the arrays, delivers nothing.
void StrPoolAbort();

// Writing. Queue returns 0 when the pool can take no more (65,535 strings)
// or its disk array failed; EndWrite then fails too.
int StrPoolBeginWrite(FILE *stream);
int StrPoolQueue(XHandle h, StrPoolGetter getter);
int StrPoolEndWrite();
// Plans the far-heap blocks a write of n strings takes (XPlanBlock).
void StrPoolPlanWrite(uint32_t n);

#endif
