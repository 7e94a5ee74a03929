// Record store of the extended-memory edition: items of the XMS item store
// seen through a direct-mapped cache of XCACHE_SLOTS buffers.
#include "store/xmalloc.h"

#include "platform/assert.h"
#include "platform/farheap.h"
#include "store/xmsarray.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

enum { XCACHE_SLOTS = 256 };

struct XCacheHeader {
    uint16_t size;   // bytes loaded and written back
    uint32_t h;      // the handle whose data the buffer holds
    uint16_t dirty;  // 1 when changed since loaded
};

struct XCacheEntry {
    uint32_t h;  // 0 = empty
    uint8_t *p;  // the buffer's data, just behind its header
};

static XCacheEntry cache[XCACHE_SLOTS];

static XCacheHeader *XHeader(uint8_t *p) { return (XCacheHeader *)(p - sizeof(XCacheHeader)); }

int XInit()
{
    SpwSetReleaseHook(XShutdown);
    if (!XmsPresent() || !XmsArrayInit(0)) return 0;
    for (int i = 0; i < XCACHE_SLOTS; i++) {
        uint8_t *buf = (uint8_t *)FarMalloc(sizeof(XCacheHeader) + XMALLOC_ITEM_SIZE);
        if (!buf) OutOfMemory("xmalloc", 187);
        cache[i].h = 0;
        cache[i].p = buf + sizeof(XCacheHeader);
    }
    return 1;
}

void XShutdown()
{
    XmsArrayTerm();
    for (XCacheEntry &e : cache) {
        if (e.p) FarRelease(e.p - sizeof(XCacheHeader));
        e.p = nullptr;
        e.h = 0;
    }
}

XHandle XAlloc(int16_t sz)
{
    XHandle xh = {XmsItemAlloc((uint16_t)sz)};
    if (!xh.h) {
        SpwLeaveScreen();
        printf("Out of memory.  sz = %d, XMemLeft = %lu\n", sz, (unsigned long)XMemLeft());
        SPW_ASSERT(xh.h, "xmalloc", 238);
    }
    return xh;
}

void XFree(XHandle xh)
{
    SPW_ASSERT(xh.h, "xmalloc", 250);
    XmsItemFree(xh.h);
}

static void XCacheFlush(int i)
{
    SPW_ASSERT(cache[i].p, "xmalloc", 131);
    XCacheHeader *hd = XHeader(cache[i].p);
    if (hd->dirty) XmsItemWrite(hd->h, cache[i].p, hd->size);
    cache[i].h = 0;
}

static void XCacheLoad(int i, uint32_t h, uint8_t **p)
{
    SPW_ASSERT(p, "xmalloc", 152);
    SPW_ASSERT(cache[i].h != h, "xmalloc", 154);
    SPW_ASSERT(cache[i].p, "xmalloc", 131);
    if (cache[i].h) XCacheFlush(i);
    XCacheHeader *hd = XHeader(cache[i].p);
    hd->size = XmsItemSize(h);
    hd->h = h;
    hd->dirty = 0;
    XmsItemReadN(cache[i].p, h, hd->size);
    cache[i].h = h;
    *p = cache[i].p;
}

uint8_t *XLock(XHandle xh)
{
    int i = xh.h & 0xFF;
    if (cache[i].h == xh.h && xh.h) return cache[i].p;
    SPW_ASSERT(xh.h, "xmalloc", 270);
    uint8_t *p;
    XCacheLoad(i, xh.h, &p);
    return p;
}

void XDirty(void *ptr)
{
    uint8_t *p = (uint8_t *)ptr;
    SPW_ASSERT_TEXT(p, "p from XLock", "xmalloc", 290);
    // The handle in front of p names the only slot p can belong to; read it
    // bytewise, since a foreign p need not be aligned.
    uint32_t h;
    memcpy(&h, p - sizeof(XCacheHeader) + offsetof(XCacheHeader, h), sizeof h);
    int i = h & 0xFF;
    SPW_ASSERT_TEXT(h && cache[i].p == p && cache[i].h == h, "p from XLock", "xmalloc", 291);
    XHeader(p)->dirty = 1;
}

void XUnlock(void *) {}

uint32_t XMemLeft() { return xmsBytesTotal - xmsBytesUsed; }

// Every record takes one item, whatever its size.
uint64_t XAllocBytes(int16_t) { return XMALLOC_ITEM_SIZE; }

// Every item is as good as another, so the plan counts bytes; the far heap
// holds no records here and its blocks are not the records' concern.
static int64_t planUsed;
static bool planFits;

void XPlanBegin()
{
    planUsed = 0;
    planFits = true;
}

void XPlanRecord(uint64_t bytes)
{
    planUsed += (int64_t)bytes;
    if (planUsed > (int64_t)XMemLeft()) planFits = false;
}

void XPlanPeak(uint64_t bytes)
{
    if (planUsed + (int64_t)bytes > (int64_t)XMemLeft()) planFits = false;
}

void XPlanBlock(uint64_t) {}
void XPlanFree(XHandle) { planUsed -= XMALLOC_ITEM_SIZE; }
void XPlanRelease(void *) {}
int XPlanFits() { return planFits ? 1 : 0; }
