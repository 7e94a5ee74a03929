/*
 * Hands out fixed-size items from blocks of extended memory and has the XMS driver copy their
 * bytes to and from ordinary memory. XmsArrayInit must succeed first: it finds the driver, takes
 * the blocks and sets up the block table that the handles index. Use bits and counters live in
 * far-heap descriptors, so taking or freeing an item touches bookkeeping and no item data. Two
 * block indexes, one for fresh items and one for released ones, let allocation skip blocks known
 * to be full.
 */
#include "store/xmsarray.h"

#include "platform/assert.h"
#include "platform/farheap.h"

XmsEntry xmsDriver = nullptr;
uint16_t xmsBlockCnt = 0;
XmsBlock *xmsBlocks = nullptr;
uint32_t xmsBytesTotal = 0;
uint32_t xmsBytesUsed = 0;

// Rounds down: 65536 / 122 gives 537 items in 65514 bytes, with 22 bytes left over. Their 537 use
// bits fit the 34 words (544 bits) of useMap.
static const uint16_t kItemsPerBlock = (uint16_t)((uint32_t)XMS_BLOCK_KB * 1024 / XMALLOC_ITEM_SIZE);
// Lowest block that may still have fresh items.
static uint16_t xmsFreshFrom = 0;
// No block below this one has a clear use bit (a lower bound for the reuse pass).
static uint16_t xmsReuseFrom = 0;

static int XmsCall(XmsRegs *r)
{
    xmsDriver(r);
    return r->ax == 1;
}

static uint16_t XmsQueryFree()
{
    XmsRegs r = {0x0800, 0, 0, nullptr};
    xmsDriver(&r);
    // ax carries a size in KB here, so XmsCall's test for 1 does not apply; a nonzero low byte of
    // bx marks failure.
    return (uint8_t)r.bx ? 0 : r.ax;
}

static uint16_t XmsAllocBlock(uint16_t kb)
{
    XmsRegs r = {0x0900, 0, kb, nullptr};
    return XmsCall(&r) ? r.dx : 0;
}

static int XmsFreeBlock(uint16_t handle)
{
    XmsRegs r = {0x0A00, 0, handle, nullptr};
    return XmsCall(&r);
}

static void XmsMove(const XmsMoveParams *m)
{
    XmsRegs r = {0x0B00, 0, 0, m};
    xmsDriver(&r);
}

int XmsPresent() { return (XmsMultiplex(0x4300) & 0x80) != 0; }

int XmsArrayInit(uint16_t kb)
{
    if (xmsBlockCnt != 0) return 0;
    XmsMultiplex(0x4310);
    xmsDriver = XmsEntryPoint();
    if (!xmsDriver) return 0;
    uint32_t largest = XmsQueryFree();
    if (largest > XMS_MAX_KB) largest = XMS_MAX_KB;
    if (kb && kb < largest) largest = kb;
    if (largest < XMS_BLOCK_KB) return 0;
    // Whole blocks only: 1000 KB gives 15 blocks and leaves 40 KB untaken.
    uint16_t wanted = (uint16_t)(largest / XMS_BLOCK_KB);

    XmsBlock *blocks = (XmsBlock *)FarCalloc(wanted, sizeof(XmsBlock));
    if (!blocks) return 0;
    uint16_t got = 0;
    uint32_t total = 0;
    while (got < wanted) {
        uint16_t handle = XmsAllocBlock(XMS_BLOCK_KB);
        if (!handle) break;
        XmsBlock &b = blocks[got++];
        b.xmsHandle = handle;
        b.sizeKb = XMS_BLOCK_KB;
        b.itemCnt = kItemsPerBlock;
        b.freshCnt = 0;
        total += (uint32_t)kItemsPerBlock * XMALLOC_ITEM_SIZE;
    }
    if (!got) {
        FarRelease(blocks);
        return 0;
    }
    // The globals change only once a block is held, so a failed start leaves xmsBlockCnt at 0 and
    // may be tried again.
    xmsBlocks = blocks;
    xmsBlockCnt = got;
    xmsBytesTotal = total;
    xmsBytesUsed = 0;
    xmsFreshFrom = 0;
    xmsReuseFrom = 0;
    return 1;
}

int XmsArrayTerm()
{
    if (!xmsBlockCnt) return 0;
    uint16_t freed = 0;
    for (int k = xmsBlockCnt - 1; k >= 0; k--) {
        if (xmsBlocks[k].xmsHandle && XmsFreeBlock(xmsBlocks[k].xmsHandle)) {
            xmsBlocks[k].xmsHandle = 0;
            freed++;
        }
    }
    if (freed != xmsBlockCnt) return 0;
    FarRelease(xmsBlocks);
    xmsBlocks = nullptr;
    xmsBlockCnt = 0;
    xmsBytesTotal = 0;
    xmsBytesUsed = 0;
    return 1;
}

// The descriptor of an existing item, its number in *s.
static XmsBlock *XmsItemBlock(uint32_t h, uint16_t *s, int line)
{
    uint32_t k = h >> 16;
    *s = (uint16_t)(h & 0xFFFF);
    // The block test comes first and keeps xmsBlocks from being indexed out of range. Whether the
    // item is in use is not checked here.
    SPW_ASSERT_TEXT(k < xmsBlockCnt && *s >= 1 && *s <= xmsBlocks[k].itemCnt,
                    "handle names an item", "xmsarray", line);
    return &xmsBlocks[k];
}

static uint32_t XmsTake(uint16_t k, uint16_t s)
{
    XmsBlock &b = xmsBlocks[k];
    b.useMap[(s - 1) >> 4] |= (uint16_t)(1u << ((s - 1) & 15));
    xmsBytesUsed += XMALLOC_ITEM_SIZE;
    // Items count from 1, so no handle is 0, even in block 0. Block 2, item 5 gives 131077.
    return (uint32_t)k << 16 | s;
}

uint32_t XmsItemAlloc(uint16_t uBytes)
{
    uint32_t n = uBytes;  // 32 bits: 65535 must not round to 0
    if (n & 1) n++;
    SPW_ASSERT_TEXT(n <= XMALLOC_ITEM_SIZE, "uBytes <= XMALLOC_ITEM_SIZE", "xmsarray", 411);

    for (uint16_t k = xmsFreshFrom; k < xmsBlockCnt; k++) {
        XmsBlock &b = xmsBlocks[k];
        if (b.freshCnt < b.itemCnt) {
            xmsFreshFrom = k;
            return XmsTake(k, ++b.freshCnt);
        }
    }
    xmsFreshFrom = xmsBlockCnt;

    // Reuse: the lowest clear bit among items 1 .. itemCnt.
    for (uint16_t k = xmsReuseFrom; k < xmsBlockCnt; k++) {
        xmsReuseFrom = k;
        XmsBlock &b = xmsBlocks[k];
        uint16_t words = (uint16_t)((b.itemCnt + 15) / 16);
        for (uint16_t w = 0; w < words; w++) {
            uint32_t valid = 0xFFFF;
            // Masks off bits past the last item: with 537 items, word 33 has 9 left, so valid is
            // 0x1FF.
            uint32_t above = (uint32_t)b.itemCnt - 16u * w;
            if (above < 16) valid = (1u << above) - 1;
            uint32_t clear = ~(uint32_t)b.useMap[w] & valid;
            if (clear) {
                uint16_t bit = (uint16_t)__builtin_ctz(clear);
                return XmsTake(k, (uint16_t)(16 * w + bit + 1));
            }
        }
    }
    xmsReuseFrom = xmsBlockCnt;
    return 0;
}

void XmsItemFree(uint32_t h)
{
    uint16_t s;
    XmsBlock *b = XmsItemBlock(h, &s, 430);
    uint16_t mask = (uint16_t)(1u << ((s - 1) & 15));
    SPW_ASSERT_TEXT(b->useMap[(s - 1) >> 4] & mask, "item in use", "xmsarray", 431);
    // Freeing the newest item makes it fresh again. With 3 handed out, freeing 3 lowers freshCnt
    // to 2; freeing 2 instead leaves 3, and item 2 waits for the reuse pass.
    if (s == b->freshCnt) {
        b->freshCnt--;
        uint16_t k = (uint16_t)(h >> 16);
        if (k < xmsFreshFrom) xmsFreshFrom = k;
    }
    b->useMap[(s - 1) >> 4] &= (uint16_t)~mask;
    if ((uint16_t)(h >> 16) < xmsReuseFrom) xmsReuseFrom = (uint16_t)(h >> 16);
    xmsBytesUsed -= XMALLOC_ITEM_SIZE;
}

uint16_t XmsItemSize(uint32_t) { return XMALLOC_ITEM_SIZE; }

void XmsItemReadN(void *dest, uint32_t h, uint16_t n)
{
    uint16_t s;
    XmsBlock *b = XmsItemBlock(h, &s, 450);
    SPW_ASSERT(n <= XMALLOC_ITEM_SIZE, "xmsarray", 451);
    // Handle 0 stands for ordinary memory, where the offset is a plain pointer.
    XmsMoveParams m = {n, b->xmsHandle, (uintptr_t)(s - 1) * XMALLOC_ITEM_SIZE, 0, (uintptr_t)dest};
    XmsMove(&m);
}

void XmsItemWrite(uint32_t h, const void *src, uint16_t n)
{
    uint16_t s;
    XmsBlock *b = XmsItemBlock(h, &s, 470);
    uint32_t len = n ? n : XmsItemSize(h);
    // Rounding up copies one byte beyond n, so src must be readable that far.
    if (len & 1) len++;
    SPW_ASSERT(len <= XMALLOC_ITEM_SIZE, "xmsarray", 473);
    XmsMoveParams m = {len, 0, (uintptr_t)src, b->xmsHandle, (uintptr_t)(s - 1) * XMALLOC_ITEM_SIZE};
    XmsMove(&m);
}
