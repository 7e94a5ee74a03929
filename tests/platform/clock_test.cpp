/*
 * Pins the pseudo-random sequence that follows a seed, and checks that a time or tick count set by
 * hand is returned until -1 switches back to the real clock.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <ctime>

TEST(Clock, RandFollowsTheClassicGenerator)
{
    SpwSrand(1);
    EXPECT_EQ(SpwRand(), 16838);
    EXPECT_EQ(SpwRand(), 5758);
    EXPECT_EQ(SpwRand(), 10113);
    SpwSrand(1); // reseeding repeats the sequence
    EXPECT_EQ(SpwRand(), 16838);
    SpwSrand(0xFFFFFFFFu);
    for (int i = 0; i < 1000; i++) {
        int r = SpwRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, SPW_RAND_MAX);
    }
}

TEST(Clock, TestSettersAndRealClock)
{
    ClockSetTime(1234567890);
    EXPECT_EQ(ClockTime(), 1234567890);
    ClockSetTime(-1);
    int64_t now = (int64_t)time(nullptr);
    // The second may change between the two readings, so they may differ slightly.
    EXPECT_LE(std::llabs(ClockTime() - now), 2);

    ClockSetTicks(0x1800AF);
    EXPECT_EQ(ClockTicks(), 0x1800AFu);
    ClockSetTicks(-1);
    uint32_t t = ClockTicks();
    EXPECT_LT(t, 0x1800B0u); // one day of ticks at 18.2 Hz
}
