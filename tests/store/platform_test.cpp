// The emulated XMS driver and far heap.
#include "storetest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Makes one driver call the way a DOS program does: the multiplex call asks for the entry point,
// then the registers go through it. The high byte of ax selects the function, and results come
// back in the returned copy. The entry point is null after a setup with size 0, so a nonzero size
// must be set first.
XmsRegs Call(uint16_t ax, uint16_t dx = 0, const XmsMoveParams *m = nullptr)
{
    XmsRegs r = {ax, 0, dx, m};
    XmsMultiplex(0x4310);
    XmsEntryPoint()(&r);
    return r;
}

TEST(XmsDriver, InstallationCheckFollowsSize)
{
    XmsDrvSetup(0);
    EXPECT_EQ(XmsMultiplex(0x4300), 0);
    EXPECT_EQ(XmsEntryPoint(), nullptr);
    XmsDrvSetup(1024);
    EXPECT_EQ(XmsMultiplex(0x4300), 0x80);
    ASSERT_NE(XmsEntryPoint(), nullptr);
}

// Function 08h returns the largest free block in ax and the total in dx, both in KB. After 150 of
// 200 KB are taken 50 remain, so a request for 51 fails. A failed call gives ax 0 and its error
// code in the low byte of bx.
TEST(XmsDriver, QueryAllocateFree)
{
    XmsDrvSetup(200);
    XmsRegs q = Call(0x0800);
    EXPECT_EQ(q.ax, 200);
    EXPECT_EQ(q.dx, 200);
    XmsRegs a = Call(0x0900, 150);
    ASSERT_EQ(a.ax, 1);
    uint16_t h = a.dx;
    EXPECT_NE(h, 0);
    EXPECT_EQ(Call(0x0800).ax, 50);
    XmsRegs big = Call(0x0900, 51);
    EXPECT_EQ(big.ax, 0);
    EXPECT_EQ(big.bx & 0xFF, XMS_ERR_NO_MEMORY);
    EXPECT_EQ(Call(0x0A00, h).ax, 1);
    XmsRegs again = Call(0x0A00, h);
    EXPECT_EQ(again.ax, 0);
    EXPECT_EQ(again.bx & 0xFF, XMS_ERR_BAD_HANDLE);
    EXPECT_EQ(Call(0x0800).ax, 200);  // freed space joins up again
    EXPECT_EQ(Call(0x1200).bx & 0xFF, XMS_ERR_NOT_IMPLEMENTED);
}

TEST(XmsDriver, HandleLimitAndFragmentation)
{
    XmsDrvSetup(1000);
    XmsDrvSetHandleLimit(2);
    EXPECT_EQ(Call(0x0900, 1).ax, 1);
    EXPECT_EQ(Call(0x0900, 1).ax, 1);
    // Only 2 of 1000 KB are in use, so the refusal comes from the handle limit and not from
    // memory.
    XmsRegs r = Call(0x0900, 1);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bx & 0xFF, XMS_ERR_NO_HANDLES);

    XmsDrvSetup(1000);
    XmsDrvFragment(100);
    XmsRegs q = Call(0x0800);
    // The largest block is 100 KB although at least 990 are free in total, so 101 fails and 100
    // succeeds.
    EXPECT_EQ(q.ax, 100);
    EXPECT_GE(q.dx, 990);
    EXPECT_EQ(Call(0x0900, 101).ax, 0);
    EXPECT_EQ(Call(0x0900, 100).ax, 1);
}

TEST(XmsDriver, MoveChecksEverySide)
{
    XmsDrvSetup(64);
    uint16_t h = Call(0x0900, 1).dx;  // a 1024-byte block
    uint8_t buf[16];
    memset(buf, 0xAB, sizeof buf);
    uintptr_t b = (uintptr_t)buf;
    // The fields are length, source handle and offset, then destination handle and offset; with
    // handle 0 the offset is an ordinary memory address. In the 1024-byte block, 1008 + 16 = 1024
    // just fits, 1016 + 16 = 1032 runs over, and an offset of 1025 is already outside. An odd
    // length such as 15 is refused.
    struct Case {
        XmsMoveParams m;
        uint8_t err;
    } cases[] = {
        {{16, 0, b, h, 0}, 0},
        {{15, 0, b, h, 0}, XMS_ERR_BAD_LENGTH},
        {{16, 0, b, 99, 0}, XMS_ERR_BAD_DEST_HANDLE},
        {{16, 0, b, h, 1025}, XMS_ERR_BAD_DEST_OFFSET},
        {{16, 0, b, h, 1016}, XMS_ERR_BAD_LENGTH},  // would run past the block
        {{16, 0, b, h, 1008}, 0},                   // ends exactly at its end
        {{16, 77, 0, 0, b}, XMS_ERR_BAD_SRC_HANDLE},
        {{16, h, 2000, 0, b}, XMS_ERR_BAD_SRC_OFFSET},
        {{16, h, 1010, 0, b}, XMS_ERR_BAD_LENGTH},
        {{0xFFFE, h, 0, 0, b}, XMS_ERR_BAD_LENGTH},
    };
    for (const Case &c : cases) {
        // The move counter may rise only for a successful move, so it is read again before each
        // case.
        uint32_t before = XmsDrvMoveCount();
        XmsRegs r = Call(0x0B00, 0, &c.m);
        if (c.err == 0) {
            EXPECT_EQ(r.ax, 1);
            EXPECT_EQ(XmsDrvMoveCount(), before + 1);
        } else {
            EXPECT_EQ(r.ax, 0) << "length " << c.m.length;
            EXPECT_EQ(r.bx & 0xFF, c.err) << "length " << c.m.length;
            EXPECT_EQ(XmsDrvMoveCount(), before);
        }
    }
    uint8_t back[16] = {};
    // Offset 1008 still holds what the successful move to the end of the block wrote, so reading
    // it back checks the data in both directions.
    XmsMoveParams rd = {16, h, 1008, 0, (uintptr_t)back};
    EXPECT_EQ(Call(0x0B00, 0, &rd).ax, 1);
    EXPECT_EQ(memcmp(back, buf, 16), 0);
}

TEST(FarHeap, CoreLeftCountsOnlyAboveTheTop)
{
    FarHeapReset(600);
    uint32_t full = FarCoreLeft();
    EXPECT_EQ(full, 600u * 1024);
    uint32_t a = FarAlloc(1000), b = FarAlloc(1000);
    ASSERT_TRUE(a && b);
    uint32_t withBoth = FarCoreLeft();
    // The drop may exceed the 2000 bytes asked for, because blocks also carry overhead.
    EXPECT_LE(withBoth, full - 2000);
    FarFree(a);
    EXPECT_EQ(FarCoreLeft(), withBoth);  // a hole below the top
    uint32_t c = FarAlloc(500);          // fits the hole
    EXPECT_EQ(FarCoreLeft(), withBoth);
    // b is the highest block. Once it and c are gone, the top falls back past the earlier hole and
    // the full size returns.
    FarFree(b);
    FarFree(c);
    EXPECT_EQ(FarCoreLeft(), full);
    EXPECT_EQ(FarBlocksInUse(), 0u);
}

// The dry run places blocks as FarAlloc would, holes first, and leaves the
// heap as it was.
TEST(FarHeap, PlanFollowsThePlacement)
{
    FarHeapReset(4); // 4096 bytes
    // Each request of 1020 bytes takes 1024 with its overhead, so three of them leave 1024 of the
    // 4096 bytes above the top.
    uint32_t low = FarAlloc(1020), mid = FarAlloc(1020), high = FarAlloc(1020);
    ASSERT_TRUE(low && mid && high);
    FarFree(mid); // a hole of 1024 below 1024 bytes above the top
    // The steps build on each other. 2048 does not fit at first because the two free areas of 1024
    // are separated by the high block. After both are taken, freeing that block gives back exactly
    // 1024, so 1040 fails and 1024 fits.
    struct Step {
        char what; // T take, R room only, F free `high`
        uint64_t charge;
        bool fits;
    } steps[] = {
        {'R', 2048, false}, {'T', 1024, true}, {'T', 1024, true}, // the hole, then the top
        {'R', 16, false},   {'T', 16, false},  {'F', 0, true},    // full; high's place frees
        {'R', 1024, true},  {'T', 1040, false}, {'T', 1024, true},
    };
    FarPlanBegin();
    for (const Step &st : steps) {
        SCOPED_TRACE(std::string(1, st.what) + std::to_string(st.charge));
        if (st.what == 'T') {
            EXPECT_EQ(FarPlanTake(st.charge), st.fits);
        } else if (st.what == 'R') {
            EXPECT_EQ(FarPlanRoom(st.charge), st.fits);
        } else {
            // This frees the block only in the plan; the real heap must still count two blocks in
            // use afterwards.
            FarPlanFree(high);
        }
    }
    EXPECT_EQ(FarCoreLeft(), 1024u);
    EXPECT_EQ(FarBlocksInUse(), 2u);
    EXPECT_NE(FarAlloc(1020), 0u); // the real hole is still there
}

TEST(FarHeap, BudgetAndFailingAllocation)
{
    FarHeapReset(32);
    EXPECT_EQ(FarAlloc(32767), 0u);  // 32 KB cannot hold it with its header
    FarHeapReset(64);
    uint32_t h = FarAlloc(32767);
    EXPECT_NE(h, 0u);
    FarFree(h);

    // The count starts at this call and the failure happens once: the second allocation fails and
    // the third works again.
    FarFailAt(2);
    void *p1 = FarMalloc(10);
    void *p2 = FarMalloc(10);
    void *p3 = FarCalloc(4, 4);
    EXPECT_NE(p1, nullptr);
    EXPECT_EQ(p2, nullptr);
    ASSERT_NE(p3, nullptr);
    EXPECT_EQ(((uint8_t *)p3)[15], 0);
    FarRelease(p1);
    FarRelease(p3);
    // The product is 2 to the power of 32, which becomes 0 in 32 bits; without an overflow check
    // this would pass as a tiny request.
    EXPECT_EQ(FarCalloc(0x10000, 0x10000), nullptr);  // size overflows 32 bits
    EXPECT_EQ(FarBlocksInUse(), 0u);
}

TEST(FarHeapDeath, ForeignOrReleasedHandles)
{
    FarHeapReset(64);
    uint32_t h = FarAlloc(10);
    FarFree(h);
    // The handle was valid until the line above, so this checks a second release, while 12345 was
    // never given out.
    EXPECT_EXIT(FarFree(h), ::testing::ExitedWithCode(3), AssertText("handle in use", "farheap", 120));
    EXPECT_EXIT(FarPtr(12345), ::testing::ExitedWithCode(3), AssertText("handle in use", "farheap", 120));
    // The pointer lies inside a live vector with readable memory on both sides, so the child ends
    // through the assertion and not through a memory fault.
    std::vector<uint8_t> other(64);
    EXPECT_EXIT(FarRelease(other.data() + 32), ::testing::ExitedWithCode(3),
                AssertText("p is a far block", "farheap", 150));
}

}  // namespace
