/*
 * Spreads each array over separately allocated pages of 1024 items, so an index splits into a page
 * number and a place on that page. BaNew builds all three families from an item width that the
 * array does not record, which is why the accessors must cast to the right type themselves.
 * Sorting works in two stages: each page is sorted in place, then the pages are merged into the
 * destination through an ordered list of page heads. Both stages use file-level state, a scratch
 * page and the current comparator, so only one sort may run at a time.
 */
#include "store/bigarray.h"

#include "platform/assert.h"
#include "platform/farheap.h"
#include "store/xmalloc.h"

#include <cstring>

// One entry per page that still has items to merge. The value is a copy of the item at pos, so
// comparing heads needs no page lookup.
struct BaMergeHead {
    uint16_t page;   // the page the head stands for
    uint16_t pos;    // position of its current item
    uint32_t value;  // the current item
};

// The lambda that orders the heads captures nothing and finds the comparator here. It is set only
// while BaLongSort merges.
static BaCompareFunc baCompare = nullptr;

static BigArray *BaNew(int32_t n, uint32_t width)
{
    if (n < 0) return nullptr;
    if (n == 0) n = 1;
    // Rounds up: 2500 items give 3523 / 1024 = 3 pages, the last holding 2500 - 2048 = 452.
    uint32_t pageCnt = ((uint32_t)n + BA_PAGE_ITEMS - 1) / BA_PAGE_ITEMS;
    // Page numbers are kept in 16 bits, here and in BaMergeHead.
    if (pageCnt > 0xFFFF) return nullptr;
    // The page table follows the record in the same block, so one release frees both.
    BigArray *ba = (BigArray *)FarMalloc((uint32_t)(sizeof(BigArray) + pageCnt * sizeof(void *)));
    if (!ba) return nullptr;
    ba->itemCnt = n;
    ba->pageCnt = (uint16_t)pageCnt;
    ba->lastPageCnt = (uint16_t)(n - BA_PAGE_ITEMS * (int32_t)(pageCnt - 1));
    ba->page = (void **)(ba + 1);
    uint32_t got = 0;
    for (; got < pageCnt; got++) {
        uint32_t items = got + 1 < pageCnt ? (uint32_t)BA_PAGE_ITEMS : ba->lastPageCnt;
        ba->page[got] = FarCalloc(items, width);
        if (!ba->page[got]) break;
    }
    // got counts the pages obtained before the failure, so exactly those are released, newest
    // first, and then the record.
    if (got < pageCnt) {
        while (got > 0) FarRelease(ba->page[--got]);
        FarRelease(ba);
        return nullptr;
    }
    return ba;
}

// The far-heap bytes of an array's blocks, in the order BaNew takes them
// (the record, then the pages), each also planned when plan is set.
static uint64_t BaBlocks(int32_t n, uint32_t width, bool plan)
{
    // Repeats BaNew's page arithmetic, which has to stay in step with it or the plan no longer
    // matches the real allocations.
    if (n <= 0) n = 1;
    uint32_t pageCnt = ((uint32_t)n + BA_PAGE_ITEMS - 1) / BA_PAGE_ITEMS;
    uint32_t lastPageCnt = (uint32_t)n - BA_PAGE_ITEMS * (pageCnt - 1);
    uint64_t bytes = 0;
    auto take = [&](uint64_t charge) {
        bytes += charge;
        if (plan) XPlanBlock(charge);
    };
    take(FarCharge((uint32_t)(sizeof(BigArray) + pageCnt * sizeof(void *))));
    for (uint32_t i = 0; i < pageCnt; i++)
        take(FarCharge((i + 1 < pageCnt ? (uint32_t)BA_PAGE_ITEMS : lastPageCnt) * width));
    return bytes;
}

uint64_t BaFarBytes(int32_t n, uint32_t width) { return BaBlocks(n, width, false); }

void BaPlan(int32_t n, uint32_t width) { BaBlocks(n, width, true); }

static void BaFree(BigArray *ba)
{
    if (!ba) return;
    for (uint32_t i = 0; i < ba->pageCnt; i++) FarRelease(ba->page[i]);
    FarRelease(ba);
}

static uint32_t BaPageItems(const BigArray *ba, uint32_t page)
{
    return page + 1 < ba->pageCnt ? (uint32_t)BA_PAGE_ITEMS : ba->lastPageCnt;
}

// Unsigned, so a negative index is caught like one past the end.
#define BA_CHECK(ba, index, line) \
    SPW_ASSERT_TEXT((uint32_t)(index) < (uint32_t)(ba)->itemCnt, "index < ba->itemCnt", "bigarray", line)
// Index 2500 lands on page 2 at place 452. Nothing is checked here, so BA_CHECK has to come first.
#define BA_ITEM(ba, type, index) (((type *)(ba)->page[(uint32_t)(index) >> 10])[(index) & 1023])

BigArray *BaLongNew(int32_t n) { return BaNew(n, 4); }
void BaLongFree(BigArray *ba) { BaFree(ba); }

uint32_t BaLongSet(BigArray *ba, int32_t index, uint32_t value)
{
    BA_CHECK(ba, index, 148);
    return BA_ITEM(ba, uint32_t, index) = value;
}

uint32_t BaLongGet(const BigArray *ba, int32_t index)
{
    BA_CHECK(ba, index, 158);
    return BA_ITEM(ba, uint32_t, index);
}

BigArray *BaWordNew(int32_t n) { return BaNew(n, 2); }
void BaWordFree(BigArray *ba) { BaFree(ba); }

uint16_t BaWordSet(BigArray *ba, int32_t index, uint16_t value)
{
    BA_CHECK(ba, index, 301);
    return BA_ITEM(ba, uint16_t, index) = value;
}

uint16_t BaWordGet(const BigArray *ba, int32_t index)
{
    BA_CHECK(ba, index, 311);
    return BA_ITEM(ba, uint16_t, index);
}

// Goes through a byte buffer and joins the low byte first, so the result does not depend on the
// host's byte order: 0x34 0x12 becomes 0x1234. An odd byte at the end of the input is dropped by
// the division.
int32_t BaWordRead(BigArray *ba, FILE *fp)
{
    uint8_t buf[BA_PAGE_ITEMS * 2];
    int32_t total = 0;
    for (uint32_t p = 0; p < ba->pageCnt; p++) {
        uint32_t items = BaPageItems(ba, p);
        size_t got = fread(buf, 1, items * 2, fp) / 2;
        uint16_t *page = (uint16_t *)ba->page[p];
        for (size_t i = 0; i < got; i++) page[i] = (uint16_t)(buf[2 * i] | buf[2 * i + 1] << 8);
        total += (int32_t)got;
    }
    return total;
}

BigArray *BaByteNew(int32_t n) { return BaNew(n, 1); }
void BaByteFree(BigArray *ba) { BaFree(ba); }

uint8_t BaByteSet(BigArray *ba, int32_t index, uint8_t value)
{
    BA_CHECK(ba, index, 382);
    return BA_ITEM(ba, uint8_t, index) = value;
}

uint8_t BaByteGet(const BigArray *ba, int32_t index)
{
    BA_CHECK(ba, index, 392);
    return BA_ITEM(ba, uint8_t, index);
}

int32_t BaByteRead(BigArray *ba, FILE *fp)
{
    int32_t total = 0;
    for (uint32_t p = 0; p < ba->pageCnt; p++)
        total += (int32_t)fread(ba->page[p], 1, BaPageItems(ba, p), fp);
    return total;
}

// A total below itemCnt is the sign of a short write.
int32_t BaByteWrite(const BigArray *ba, FILE *fp)
{
    int32_t total = 0;
    for (uint32_t p = 0; p < ba->pageCnt; p++)
        total += (int32_t)fwrite(ba->page[p], 1, BaPageItems(ba, p), fp);
    return total;
}

// Stable bottom-up merge sort of n items through tmp. Every step moves an
// item, so it ends after n log n comparisons whatever the comparator says.
template <typename T, typename Less>
static void BaMergeSort(T *a, T *tmp, uint32_t n, Less less)
{
    // Each pass merges runs from one buffer into the other, then swaps their roles. Five items
    // take passes of width 1, 2 and 4 and end up in tmp, hence the final copy back to a. On a tie
    // the left run goes first, which keeps the sort stable.
    T *from = a, *to = tmp;
    for (uint32_t width = 1; width < n; width *= 2) {
        for (uint32_t lo = 0; lo < n; lo += 2 * width) {
            // Both ends are clipped to n: with n = 5, width = 2 and lo = 4, mid and hi are both 5
            // and the lone item is simply copied.
            uint32_t mid = lo + width < n ? lo + width : n;
            uint32_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            uint32_t i = lo, j = mid, o = lo;
            while (i < mid && j < hi) to[o++] = less(from[j], from[i]) ? from[j++] : from[i++];
            while (i < mid) to[o++] = from[i++];
            while (j < hi) to[o++] = from[j++];
        }
        T *t = from;
        from = to;
        to = t;
    }
    if (from != a) memcpy(a, from, n * sizeof(T));
}

static uint32_t baPageTmp[BA_PAGE_ITEMS];

void BaLongSort(BigArray *dest, BigArray *ba, BaCompareFunc cmp)
{
    SPW_ASSERT(dest->itemCnt >= ba->itemCnt, "bigarray", 174);
    // The merge writes dest while pages of ba are still being read.
    SPW_ASSERT(dest != ba, "bigarray", 175);

    auto itemLess = [cmp](uint32_t a, uint32_t b) { return cmp(&a, &b) < 0; };
    for (uint32_t p = 0; p < ba->pageCnt; p++)
        BaMergeSort((uint32_t *)ba->page[p], baPageTmp, BaPageItems(ba, p), itemLess);

    uint32_t live = ba->pageCnt;
    // Twice the number of heads: the second half is the scratch space for sorting the first. Every
    // page has at least one item, so reading item 0 of each is valid.
    BaMergeHead *heads = (BaMergeHead *)FarMalloc((uint32_t)(2 * live * sizeof(BaMergeHead)));
    if (!heads) OutOfMemory("bigarray", 187);
    for (uint32_t k = 0; k < live; k++)
        heads[k] = BaMergeHead{(uint16_t)k, 0, ((uint32_t *)ba->page[k])[0]};

    baCompare = cmp;
    BaMergeSort(heads, heads + live, live, [](const BaMergeHead &a, const BaMergeHead &b) {
        return baCompare(&a.value, &b.value) < 0;
    });

    // heads[0] is the next item to output. Its page then moves on one item and the head is put
    // back in order.
    for (int32_t out = 0; out < ba->itemCnt && live > 0; out++) {
        BaLongSet(dest, out, heads[0].value);
        BaMergeHead h = heads[0];
        h.pos++;
        // The page is used up, so its head is dropped and the others close the gap.
        if (h.pos == BaPageItems(ba, h.page)) {
            memmove(heads, heads + 1, (live - 1) * sizeof(BaMergeHead));
            live--;
            continue;
        }
        h.value = ((uint32_t *)ba->page[h.page])[h.pos];
        // Before the first following head it does not exceed.
        uint32_t j = 1;
        while (j < live && baCompare(&h.value, &heads[j].value) > 0) j++;
        // With heads 3, 5, 9 and 7 following the 3 on its page, j stops at 2, the 5 moves down and
        // 7 takes slot 1, giving 5, 7, 9.
        memmove(heads, heads + 1, (j - 1) * sizeof(BaMergeHead));
        heads[j - 1] = h;
    }
    baCompare = nullptr;
    FarRelease(heads);
}
