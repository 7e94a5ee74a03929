// Calendar clock, BIOS tick count and the classic pseudo-random generator.
//
// SpwRand gives values 0 to 32767 (the PC run-time library's range, not
// glibc's), from the C standard's example generator. Tests can set the
// calendar time and the tick count.
#ifndef SPW_PLATFORM_CLOCK_H
#define SPW_PLATFORM_CLOCK_H

#include <cstdint>

enum { SPW_RAND_MAX = 32767 };

// Seconds since the epoch (or the value a test set).
int64_t ClockTime();
// BIOS time-of-day ticks (18.2 per second) since midnight, from the
// monotonic clock (or the value a test set).
uint32_t ClockTicks();
void SpwSrand(uint32_t seed);
int SpwRand();

// Tests: fix the clock (a negative value returns to the real clock).
void ClockSetTime(int64_t seconds);
void ClockSetTicks(int64_t ticks);

#endif
