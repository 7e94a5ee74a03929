// Extended-memory item store: the back end of the record store in the
// extended-memory edition; only store/xmalloc_xms.cpp calls it.
//
// Items of XMALLOC_ITEM_SIZE bytes live in blocks of XMS_BLOCK_KB KB taken
// from the XMS driver once, at start-up (at most XMS_MAX_KB in all, as many
// blocks as the largest free block allows). Handle = block index * 65536 +
// item (1-based). Fresh items are handed out in address order, first block
// first; released items are reused only when no block has a fresh one
// left, lowest block and item first.
//
// Handles given to XmsItemFree, XmsItemReadN and XmsItemWrite must name an
// item of a held block (XmsItemFree: one in use); anything else is a failed
// assertion (module xmsarray).
#ifndef SPW_STORE_XMSARRAY_H
#define SPW_STORE_XMSARRAY_H

#include "platform/xms.h"

#include <cstdint>

enum {
    XMALLOC_ITEM_SIZE = 122,
    XMS_BLOCK_KB = 64,
    XMS_MAX_KB = 7168,
    XMS_USE_WORDS = 34,
};

struct XmsBlock {
    uint16_t xmsHandle;                // the driver's handle
    uint16_t sizeKb;                   // always XMS_BLOCK_KB
    uint16_t useMap[XMS_USE_WORDS];    // bit (s-1)%16 of word (s-1)/16: item s in use
    uint16_t itemCnt;                  // items the block holds
    uint16_t freshCnt;                 // items 1 .. freshCnt handed out since start
};

extern XmsEntry xmsDriver;
extern uint16_t xmsBlockCnt;  // 0 = not started
extern XmsBlock *xmsBlocks;
extern uint32_t xmsBytesTotal;
extern uint32_t xmsBytesUsed;

int XmsPresent();
// kb = 0: take all there is, up to XMS_MAX_KB. 1 when at least one block
// was obtained; 0 (and nothing held) otherwise or when already started.
int XmsArrayInit(uint16_t kb);
// 1 when every block was released.
int XmsArrayTerm();
// A free item, or 0 when every item is in use. Asserts uBytes, rounded up
// to even, is at most XMALLOC_ITEM_SIZE.
uint32_t XmsItemAlloc(uint16_t uBytes);
void XmsItemFree(uint32_t h);
uint16_t XmsItemSize(uint32_t h);
// Copies the first n (even) bytes of the item to dest.
void XmsItemReadN(void *dest, uint32_t h, uint16_t n);
// Copies n bytes to the start of the item; 0 = a whole item, odd n rounded up.
void XmsItemWrite(uint32_t h, const void *src, uint16_t n);

#endif
