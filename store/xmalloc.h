// Record store: fixed records reached through 32-bit handles.
//
// Every record of the music database is created with XAlloc, reached by
// locking its handle, and released with XFree. A locked pointer gives the
// record's bytes; it stays valid until another handle is locked (in the
// extended-memory edition, another handle sharing its cache slot), so the
// rule is: lock, copy one field in or out, XDirty after a write, unlock,
// and keep no pointer. A new record's bytes are not cleared.
//
// Which back end holds the records (extended memory behind a cache, or the
// far heap) is chosen at build time; callers see only these operations.
//
// Failures: XAlloc on a full store prints
// "Out of memory.  sz = %d, XMemLeft = %lu\n" and fails the assertion
// "xh.h" (xmalloc, 238); XFree of the null handle fails "xh.h" (xmalloc,
// 250). Bad handles and foreign pointers are assertion failures (exit 3).
#ifndef SPW_STORE_XMALLOC_H
#define SPW_STORE_XMALLOC_H

#include <cstdint>

struct XHandle {
    uint32_t h;  // 0 = no record
};

// A plain test of the handle: true when it names a record.
inline bool XVerify(XHandle xh) { return xh.h != 0; }

// Starts the store; 1 when started, 0 when the record memory cannot be used.
int XInit();
// Releases the store; harmless when nothing is held. Changed records are
// not written back. XInit may be called again afterwards.
void XShutdown();

// A free record of sz bytes (its bytes undefined); stops the program when
// none is left.
XHandle XAlloc(int16_t sz);
void XFree(XHandle xh);

// The record's bytes (at least the size it was allocated with).
uint8_t *XLock(XHandle xh);
// Marks the record behind a pointer from XLock as changed.
void XDirty(void *p);
// Ends the use of a locked pointer.
void XUnlock(void *p);

// Bytes still free for records.
uint32_t XMemLeft();
// Bytes of XMemLeft that XAlloc(sz) takes.
uint64_t XAllocBytes(int16_t sz);

// Planning ahead: whether a series of allocations, made one after another
// from now on, will all be had. Nothing is allocated. Sizes are bytes as
// XMemLeft counts them (XAllocBytes for a record, FarCharge for a block).
// XPlanRecord: a record that is kept; XPlanPeak: a record taken and
// released again at once, which needs room only at its moment; XPlanBlock:
// a far-heap block, which competes with the records only where the far
// heap holds them (the conventional-memory edition). XPlanFree: a record
// released (XFree); XPlanRelease: a far-heap block from FarMalloc or
// FarCalloc released. XPlanFits: 1 when everything planned since
// XPlanBegin fits.
void XPlanBegin();
void XPlanRecord(uint64_t bytes);
void XPlanPeak(uint64_t bytes);
void XPlanBlock(uint64_t bytes);
void XPlanFree(XHandle xh);
void XPlanRelease(void *p);
int XPlanFits();

#endif
