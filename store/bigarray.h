// Big arrays: fixed-size arrays of 4-, 2- or 1-byte items with a 32-bit
// index, kept in pages of BA_PAGE_ITEMS items on the far heap, so no
// allocation exceeds 4 KB. An array is used only with the family (Long,
// Word, Byte) that created it. New items read as 0.
//
// Create returns null when memory runs short (nothing is left allocated);
// n = 0 is taken as 1. Set and Get fail the assertion "index < ba->itemCnt"
// (module bigarray) for any index outside 0 .. itemCnt - 1.
// The disk-backed array lives in this module too (store/diskarray.h).
#ifndef SPW_STORE_BIGARRAY_H
#define SPW_STORE_BIGARRAY_H

#include <cstdint>
#include <cstdio>

enum { BA_PAGE_ITEMS = 1024 };

struct BigArray {
    int32_t itemCnt;       // at least 1
    uint16_t pageCnt;      // itemCnt / BA_PAGE_ITEMS, rounded up
    uint16_t lastPageCnt;  // items on the last page, 1 .. BA_PAGE_ITEMS
    void **page;           // pageCnt pages, in the record's own allocation
};

// Comparator of BaLongSort, in the manner of qsort: a and b point at two
// 4-byte items (uint32_t). It need not be a consistent order.
typedef int (*BaCompareFunc)(const void *a, const void *b);

// Far-heap bytes an array of n items of width bytes (4, 2 or 1) takes.
uint64_t BaFarBytes(int32_t n, uint32_t width);
// Plans the creation of such an array (XPlanBlock for each of its blocks).
void BaPlan(int32_t n, uint32_t width);

BigArray *BaLongNew(int32_t n);
void BaLongFree(BigArray *ba);
uint32_t BaLongSet(BigArray *ba, int32_t index, uint32_t value);
uint32_t BaLongGet(const BigArray *ba, int32_t index);
// Sorts the items of ba into the first ba->itemCnt items of dest (a
// different array with at least as many items): each page of ba is sorted
// in place, then the pages are merged. Always ends, whatever cmp answers.
// Not reentrant from its own comparator.
void BaLongSort(BigArray *dest, BigArray *ba, BaCompareFunc cmp);

BigArray *BaWordNew(int32_t n);
void BaWordFree(BigArray *ba);
uint16_t BaWordSet(BigArray *ba, int32_t index, uint16_t value);
uint16_t BaWordGet(const BigArray *ba, int32_t index);
// Reads the whole array page by page (little-endian words); returns the
// number of items read. A short read leaves the rest unchanged.
int32_t BaWordRead(BigArray *ba, FILE *fp);

BigArray *BaByteNew(int32_t n);
void BaByteFree(BigArray *ba);
uint8_t BaByteSet(BigArray *ba, int32_t index, uint8_t value);
uint8_t BaByteGet(const BigArray *ba, int32_t index);
int32_t BaByteRead(BigArray *ba, FILE *fp);
// Writes the whole array page by page; returns the number of items written.
int32_t BaByteWrite(const BigArray *ba, FILE *fp);

#endif
