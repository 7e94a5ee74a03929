// Record store of the conventional-memory edition: every record is one
// block of the far heap of exactly the size asked for, with no cache.
//
// A handle is the far heap's 32-bit block handle (never 0 for a live
// block), so handles fit the 4-byte items of big arrays and records. A
// locked pointer is the block's bytes: it stays valid until XFree, and a
// write lasts without XDirty (the callers mark it all the same).
#include "store/xmalloc.h"

#include "platform/assert.h"
#include "platform/farheap.h"

#include <cstdio>

int XInit()
{
    SpwSetReleaseHook(XShutdown);
    return 1;
}

void XShutdown() {}

XHandle XAlloc(int16_t sz)
{
    uint16_t size = (uint16_t)sz;  // an unsigned 16-bit size; no limit but the heap's
    XHandle xh = {FarAlloc(size)};
    if (!xh.h) {
        SpwLeaveScreen();
        printf("Out of memory.  sz = %d, XMemLeft = %lu\n", (int)size, (unsigned long)XMemLeft());
        SPW_ASSERT(xh.h, "xmalloc", 238);
    }
    return xh;
}

void XFree(XHandle xh)
{
    SPW_ASSERT(xh.h, "xmalloc", 250);
    FarFree(xh.h);
}

uint8_t *XLock(XHandle xh)
{
    SPW_ASSERT(xh.h, "xmalloc", 270);
    return (uint8_t *)FarPtr(xh.h);
}

void XDirty(void *) {}

void XUnlock(void *) {}

// The memory above the heap's highest block: holes below it are not counted.
uint32_t XMemLeft() { return FarCoreLeft(); }

// A block of exactly sz bytes, with the heap's header and rounding.
uint64_t XAllocBytes(int16_t sz) { return FarCharge((uint16_t)sz); }

// Records and blocks share the far heap: the plan is a dry run of its
// placement, holes below the top included.
static bool planFits;

void XPlanBegin()
{
    FarPlanBegin();
    planFits = true;
}

void XPlanRecord(uint64_t bytes) { planFits = FarPlanTake(bytes) && planFits; }
void XPlanPeak(uint64_t bytes) { planFits = FarPlanRoom(bytes) && planFits; }
void XPlanBlock(uint64_t bytes) { XPlanRecord(bytes); }
void XPlanFree(XHandle xh) { FarPlanFree(xh.h); }
void XPlanRelease(void *p) { FarPlanRelease(p); }
int XPlanFits() { return planFits ? 1 : 0; }
