// The XMS item store and the record cache in front of it (extended-memory
// edition only).
#ifndef SPW_CONVENTIONAL
#include "storetest.h"

#include "store/xmsarray.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

const uint32_t kBlockBytes = 537 * 122;

struct StartCase {
    uint32_t driverKb;
    uint16_t fragmentKb;   // 0 = one piece
    uint16_t handleLimit;  // 0 = default
    int started;
    uint16_t blocks;
};

TEST(XmsStore, StartUpAgainstDriverSizes)
{
    const StartCase cases[] = {
        {0, 0, 0, 0, 0},          // no driver
        {63, 0, 0, 0, 0},
        {64, 0, 0, 1, 1},
        {127, 0, 0, 1, 1},
        {128, 0, 0, 1, 2},
        {6144, 0, 0, 1, 96},
        {7168, 0, 0, 1, 112},
        {10240, 0, 0, 1, 112},
        {7168, 130, 0, 1, 2},     // only the largest free block counts
        {7168, 63, 0, 0, 0},
        {7168, 0, 5, 1, 5},       // later blocks refused: works with what it got
        {7168, 0, 0xFFFF, 1, 112},
    };
    for (const StartCase &c : cases) {
        FreshStore(c.driverKb);
        if (c.fragmentKb) XmsDrvFragment(c.fragmentKb);
        if (c.handleLimit) XmsDrvSetHandleLimit(c.handleLimit);
        SCOPED_TRACE(testing::Message() << c.driverKb << " KB, pieces " << c.fragmentKb << ", handles "
                                        << c.handleLimit);
        EXPECT_EQ(XmsPresent(), c.driverKb != 0);
        EXPECT_EQ(XInit(), c.started);
        EXPECT_EQ(xmsBlockCnt, c.blocks);
        EXPECT_EQ(XmsDrvBlocksHeld(), c.blocks);
        EXPECT_EQ(XMemLeft(), c.blocks * kBlockBytes);
        XShutdown();
        EXPECT_EQ(XmsDrvBlocksHeld(), 0);
    }
    FreshStore(64);
    XmsDrvSetHandleLimit(0);
    EXPECT_EQ(XInit(), 0);  // the first block refused
    EXPECT_EQ(FarBlocksInUse(), 0u);
}

TEST(XmsStore, InitTwiceAndTermWithoutBlocks)
{
    FreshStore(256);
    EXPECT_EQ(XmsArrayTerm(), 0);
    EXPECT_EQ(XmsArrayInit(0), 1);
    EXPECT_EQ(XmsArrayInit(0), 0);
    EXPECT_EQ(xmsBlockCnt, 4);
    EXPECT_EQ(XmsArrayTerm(), 1);
    EXPECT_EQ(xmsBlockCnt, 0);
}

TEST(XmsStore, FreshOrderAndMemLeft)
{
    FreshStore(128);
    ASSERT_EQ(XInit(), 1);
    uint32_t total = XMemLeft();
    EXPECT_EQ(total, 2 * kBlockBytes);
    std::vector<uint32_t> h;
    for (int i = 0; i < 538; i++) h.push_back(XAlloc(i % 2 ? 64 : 121).h);
    EXPECT_EQ(h[0], 1u);
    EXPECT_EQ(h[536], 537u);
    EXPECT_EQ(h[537], 65537u);
    EXPECT_EQ(XMemLeft(), total - 538 * 122);

    XFree({h[537]});  // the last one handed out comes back first
    EXPECT_EQ(XMemLeft(), total - 537 * 122);
    EXPECT_EQ(XAlloc(10).h, 65537u);
    XFree({h[3]});  // below the mark: fresh items still come first
    EXPECT_EQ(XAlloc(10).h, 65538u);
}

TEST(XmsStore, HighWaterMarkMovesOnlyFromTheTop)
{
    struct Case {
        uint32_t order[3];
        uint32_t next[3];
    } cases[] = {
        {{7, 6, 5}, {5, 6, 7}},
        {{5, 6, 7}, {7, 8, 9}},
    };
    for (const Case &c : cases) {
        FreshStore(64);
        ASSERT_EQ(XInit(), 1);
        for (int i = 0; i < 7; i++) XAlloc(122);
        for (uint32_t s : c.order) XFree({s});
        for (uint32_t s : c.next) EXPECT_EQ(XAlloc(122).h, s);
    }
}

TEST(XmsStore, ReuseLowestBlockAndItemFirst)
{
    FreshStore(128);
    ASSERT_EQ(XInit(), 1);
    for (int i = 0; i < 2 * 537; i++) XAlloc(122);
    XFree({65536 + 20});
    XFree({65536 + 3});
    XFree({400});
    EXPECT_EQ(XAlloc(122).h, 400u);
    EXPECT_EQ(XAlloc(122).h, 65536u + 3);
    EXPECT_EQ(XAlloc(122).h, 65536u + 20);
    EXPECT_EQ(XMemLeft(), 0u);

    // A full block 0 (its last map word has bits above itemCnt clear) must
    // not hide the free items of block 1.
    XFree({65536 + 5});
    XFree({65536 + 537});
    XAlloc(122);  // 537 was the top: fresh again
    EXPECT_EQ(XAlloc(122).h, 65536u + 5);
}

TEST(XmsCache, EvictionAndWriteBack)
{
    FreshStore(128);
    ASSERT_EQ(XInit(), 1);
    std::vector<XHandle> h;
    for (int i = 0; i < 600; i++) h.push_back(XAlloc(122));
    XHandle a = h[0], b = h[256], c = h[1], a2 = h[537];  // 1, 257, 2, 65537
    ASSERT_EQ(a2.h, 65537u);

    uint32_t moves = XmsDrvMoveCount();
    uint8_t *pa = XLock(a);
    EXPECT_EQ(XmsDrvMoveCount(), moves + 1);  // clean miss into an empty slot
    EXPECT_EQ(XLock(a), pa);                  // hit: no transfer
    EXPECT_EQ(XmsDrvMoveCount(), moves + 1);
    memset(pa, 'A', 122);
    XDirty(pa);
    XUnlock(pa);
    EXPECT_EQ(XmsDrvMoveCount(), moves + 1);  // nothing written yet

    uint8_t *pc = XLock(c);  // other slot: a stays
    EXPECT_NE(pc, pa);
    EXPECT_EQ(pa[0], 'A');

    moves = XmsDrvMoveCount();
    uint8_t *pb = XLock(b);  // same slot, dirty: write back then load
    EXPECT_EQ(pb, pa);
    EXPECT_EQ(XmsDrvMoveCount(), moves + 2);
    memset(pb, 'B', 122);  // changed but not marked: lost
    moves = XmsDrvMoveCount();
    pa = XLock(a);
    EXPECT_EQ(XmsDrvMoveCount(), moves + 1);  // clean eviction: read only
    EXPECT_EQ(pa[121], 'A');
    pb = XLock(b);
    EXPECT_NE(pb[0], 'B');

    // Same slot number in another block evicts as well.
    pa = XLock(a);
    pa[0] = 'x';
    XDirty(pa);
    uint8_t *p2 = XLock(a2);
    EXPECT_EQ(p2, pa);
    p2[0] = 'y';
    XDirty(p2);
    EXPECT_EQ(XLock(a)[0], 'x');
    EXPECT_EQ(XLock(a2)[0], 'y');
}

TEST(XmsCache, ReleasedDirtyRecordKeepsItsBytes)
{
    FreshStore(64);
    ASSERT_EQ(XInit(), 1);
    XHandle a = XAlloc(50);
    uint8_t *p = XLock(a);
    memcpy(p, "kept", 5);
    XDirty(p);
    XFree(a);
    XHandle again = XAlloc(50);
    EXPECT_EQ(again.h, a.h);
    EXPECT_STREQ((const char *)XLock(again), "kept");
    // Written back to the released item when its slot is taken.
    XFree(again);
    for (int i = 0; i < 257; i++) XAlloc(122);
    XLock({257});
    XFree({257});
    EXPECT_STREQ((const char *)XLock({1}), "kept");
}

TEST(XmsCacheDeath, Assertions)
{
    FreshStore(64);
    ASSERT_EQ(XInit(), 1);
    XHandle a = XAlloc(10);
    const auto exit3 = ::testing::ExitedWithCode(3);
    EXPECT_EXIT(XAlloc(123), exit3, AssertText("uBytes <= XMALLOC_ITEM_SIZE", "xmsarray", 411));
    EXPECT_EXIT(XAlloc(-1), exit3, AssertText("uBytes <= XMALLOC_ITEM_SIZE", "xmsarray", 411));
    EXPECT_EXIT(XFree({0}), exit3, AssertText("xh.h", "xmalloc", 250));
    EXPECT_EXIT(XLock({0}), exit3, AssertText("xh.h", "xmalloc", 270));
    EXPECT_EXIT(XFree({2}), exit3, AssertText("item in use", "xmsarray", 431));
    EXPECT_EXIT(XFree({(1u << 16) | 1}), exit3, AssertText("handle names an item", "xmsarray", 430));
    EXPECT_EXIT(XLock({538}), exit3, AssertText("handle names an item", "xmsarray", 450));
    uint8_t foreign[200] = {};
    EXPECT_EXIT(XDirty(foreign + 100), exit3, AssertText("p from XLock", "xmalloc", 291));
    uint8_t *p = XLock(a);
    EXPECT_EXIT(XDirty(p + 1), exit3, AssertText("p from XLock", "xmalloc", 291));
    XDirty(p);  // the real pointer is fine
    XShutdown();
    EXPECT_EXIT(XLock(a), exit3, AssertText("cache[i].p", "xmalloc", 131));
}

TEST(XmsCacheDeath, FullStoreReportsAndStops)
{
    FreshStore(64);
    ASSERT_EQ(XInit(), 1);
    for (int i = 0; i < 537; i++) XAlloc(122);
    std::string path = OutPath("spw_xalloc");
    const char *out = path.c_str();
    EXPECT_EXIT(
        {
            freopen(out, "w", stdout);
            XAlloc(77);
        },
        ::testing::ExitedWithCode(3), AssertText("xh.h", "xmalloc", 238));
    EXPECT_EQ(ReadFile(out), "Out of memory.  sz = 77, XMemLeft = 0\n");
    unlink(out);
}

TEST(XmsCacheDeath, CacheBufferOutOfMemory)
{
    FreshStore(64);
    std::string path = OutPath("spw_oom");
    const char *out = path.c_str();
    EXPECT_EXIT(
        {
            freopen(out, "w", stdout);
            FarFailAt(40);  // the descriptors, then the 39th cache buffer
            XInit();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadFile(out), "\nOut of memory in file xmalloc line 187!");
    unlink(out);
}

}  // namespace

#endif
