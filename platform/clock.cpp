// Calendar clock, BIOS tick count and the classic pseudo-random generator.
#include "platform/clock.h"

#include <ctime>

static int64_t fixedTime = -1;
static int64_t fixedTicks = -1;
static uint32_t randNext = 1;

// Ticks per day of the BIOS clock: 18.2 Hz (1193180 / 65536).
static const uint32_t TICKS_PER_DAY = 0x1800B0;

int64_t ClockTime()
{
    if (fixedTime >= 0) return fixedTime;
    return (int64_t)time(nullptr);
}

uint32_t ClockTicks()
{
    if (fixedTicks >= 0) return (uint32_t)fixedTicks;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // ticks = seconds * 1193180 / 65536, from milliseconds (no overflow for centuries).
    uint64_t ms = (uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u;
    uint64_t ticks = ms * 1193180u / 65536000u;
    return (uint32_t)(ticks % TICKS_PER_DAY);
}

void SpwSrand(uint32_t seed) { randNext = seed; }

int SpwRand()
{
    randNext = randNext * 1103515245u + 12345u;
    return (int)((randNext / 65536u) % 32768u);
}

void ClockSetTime(int64_t seconds) { fixedTime = seconds < 0 ? -1 : seconds; }
void ClockSetTicks(int64_t ticks) { fixedTicks = ticks < 0 ? -1 : ticks; }
