// Big arrays: paging, bounds, sorting and page-wise file transfer.
#include "storetest.h"

#include "store/bigarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A page holds 1024 items whatever their width. The cases sit on the page edges: 1024 items fill
// one page, 1025 need a second page with one item, and 3000 give two full pages and 952 items. A
// full last page counts as 1024, not 0, and a request for 0 items still makes an array of one.
TEST(BigArray, PagesAndZeroFill)
{
    FarHeapReset(600);
    struct Case {
        int32_t n, itemCnt;
        uint16_t pages, last;
    } cases[] = {{0, 1, 1, 1}, {1024, 1024, 1, 1024}, {1025, 1025, 2, 1}, {2048, 2048, 2, 1024},
                 {3000, 3000, 3, 952}};
    for (const Case &c : cases) {
        BigArray *ba = BaLongNew(c.n);
        ASSERT_NE(ba, nullptr);
        EXPECT_EQ(ba->itemCnt, c.itemCnt);
        EXPECT_EQ(ba->pageCnt, c.pages);
        EXPECT_EQ(ba->lastPageCnt, c.last);
        // The highest index lies on the last page, so this access fails if the page count or the
        // last page's size is wrong.
        EXPECT_EQ(BaLongGet(ba, c.itemCnt - 1), 0u);
        EXPECT_EQ(BaLongSet(ba, c.itemCnt - 1, 0xDEADBEEF), 0xDEADBEEF);
        EXPECT_EQ(BaLongGet(ba, c.itemCnt - 1), 0xDEADBEEF);
        BaLongFree(ba);
    }
    BigArray *w = BaWordNew(2000), *b = BaByteNew(2000);
    for (int32_t i = 0; i < 2000; i++) {
        BaWordSet(w, i, (uint16_t)(i * 7));
        BaByteSet(b, i, (uint8_t)i);
    }
    EXPECT_EQ(BaWordGet(w, 1999), (uint16_t)(1999 * 7));
    EXPECT_EQ(BaByteGet(b, 1024), (uint8_t)1024);
    BaWordFree(w);
    BaByteFree(b);
    EXPECT_EQ(FarBlocksInUse(), 0u);
    EXPECT_EQ(BaLongNew(-1), nullptr);
}

TEST(BigArray, FailedCreationLeavesNothing)
{
    // Record, then pages 0..2: fail each of the four allocations in turn.
    for (uint32_t k = 1; k <= 4; k++) {
        // Each round starts with a new heap, so blocks left by an earlier round cannot affect the
        // count. For 3000 bytes the pages hold 1024, 1024 and 952.
        FarHeapReset(600);
        FarFailAt(k);
        EXPECT_EQ(BaByteNew(3000), nullptr) << k;
        EXPECT_EQ(FarBlocksInUse(), 0u) << k;
    }
    FarHeapReset(2);  // 2 KB cannot hold 3000 bytes
    EXPECT_EQ(BaByteNew(3000), nullptr);
    EXPECT_EQ(FarBlocksInUse(), 0u);
}

// Each death statement runs in a child process, so the arrays made here stay usable for the next
// check after the child exits with 3.
TEST(BigArrayDeath, IndexOutsideTheArray)
{
    FarHeapReset(600);
    BigArray *l = BaLongNew(10), *w = BaWordNew(10), *b = BaByteNew(10);
    const auto exit3 = ::testing::ExitedWithCode(3);
    const std::string text = "index < ba->itemCnt";
    EXPECT_EXIT(BaLongGet(l, 10), exit3, AssertText(text, "bigarray", 158));
    // As signed numbers -1 < 10 would hold, so the check behind this text must turn negative
    // indexes away as well.
    EXPECT_EXIT(BaLongGet(l, -1), exit3, AssertText(text, "bigarray", 158));
    EXPECT_EXIT(BaLongSet(l, INT32_MIN, 1), exit3, AssertText(text, "bigarray", 148));
    EXPECT_EXIT(BaWordSet(w, 10, 1), exit3, AssertText(text, "bigarray", 301));
    EXPECT_EXIT(BaWordGet(w, -5), exit3, AssertText(text, "bigarray", 311));
    EXPECT_EXIT(BaByteSet(b, 11, 1), exit3, AssertText(text, "bigarray", 382));
    EXPECT_EXIT(BaByteGet(b, 10), exit3, AssertText(text, "bigarray", 392));
    // Nine items cannot take the ten of l, which trips the size check. Sorting l into itself
    // passes that check and must be stopped by the next one.
    BigArray *small = BaLongNew(9);
    EXPECT_EXIT(BaLongSort(small, l, [](const void *, const void *) { return 0; }), exit3,
                AssertText("dest->itemCnt >= ba->itemCnt", "bigarray", 174));
    EXPECT_EXIT(BaLongSort(l, l, [](const void *, const void *) { return 0; }), exit3,
                AssertText("dest != ba", "bigarray", 175));
}

// The items are compared, not subtracted: a difference of two unsigned 32-bit values can wrap and
// give the wrong sign.
int Ascending(const void *a, const void *b)
{
    uint32_t x = *(const uint32_t *)a, y = *(const uint32_t *)b;
    return x < y ? -1 : x > y;
}

// Returns -1, 0 or 1 without looking at the items, so it can contradict itself for the same pair.
int Random(const void *, const void *) { return rand() % 3 - 1; }
int AlwaysAfter(const void *, const void *) { return 1; }
int AlwaysBefore(const void *, const void *) { return -1; }
int AllEqual(const void *, const void *) { return 0; }

std::vector<uint32_t> Items(const BigArray *ba, int32_t n)
{
    std::vector<uint32_t> v;
    for (int32_t i = 0; i < n; i++) v.push_back(BaLongGet(ba, i));
    return v;
}

// The sizes give a single item, one exactly full page, and three pages that need merging. Values
// below 500 make duplicates certain in the larger arrays, and the fixed seed repeats the same data
// on every run with the same library.
TEST(BigArraySort, OrdersAcrossPages)
{
    FarHeapReset(600);
    for (int32_t n : {1, 1024, 3000}) {
        // The destination is five items longer than the source; the 0xEEEE marks show that the
        // sort writes only the first n items.
        BigArray *src = BaLongNew(n), *dest = BaLongNew(n + 5);
        srand(7);
        for (int32_t i = 0; i < n; i++) BaLongSet(src, i, (uint32_t)(rand() % 500));
        for (int32_t i = n; i < n + 5; i++) BaLongSet(dest, i, 0xEEEE);
        std::vector<uint32_t> want = Items(src, n);
        std::sort(want.begin(), want.end());
        BaLongSort(dest, src, Ascending);
        EXPECT_EQ(Items(dest, n), want) << n;
        for (int32_t i = n; i < n + 5; i++) EXPECT_EQ(BaLongGet(dest, i), 0xEEEEu);
        BaLongFree(src);
        BaLongFree(dest);
    }
    EXPECT_EQ(FarBlocksInUse(), 0u);
}

// With every comparison a tie, the merge must take from the earliest page first and keep the order
// inside a page. The values equal their indexes, so one exchanged pair shows at once.
TEST(BigArraySort, EqualItemsComePageByPage)
{
    FarHeapReset(600);
    BigArray *src = BaLongNew(2500), *dest = BaLongNew(2500);
    for (int32_t i = 0; i < 2500; i++) BaLongSet(src, i, (uint32_t)i);
    BaLongSort(dest, src, AllEqual);
    for (int32_t i = 0; i < 2500; i++) ASSERT_EQ(BaLongGet(dest, i), (uint32_t)i);
    BaLongFree(src);
    BaLongFree(dest);
}

// No order can be expected from these comparators, only that the sort ends and loses or doubles
// nothing. The values i * 3 + 1 are all different, so sorting the result and comparing it with the
// full series proves that each item is there once.
TEST(BigArraySort, InconsistentComparatorEndsWithEveryItem)
{
    FarHeapReset(600);
    for (BaCompareFunc cmp : {Random, AlwaysAfter, AlwaysBefore}) {
        BigArray *src = BaLongNew(5000), *dest = BaLongNew(5000);
        for (int32_t i = 0; i < 5000; i++) BaLongSet(src, i, (uint32_t)(i * 3 + 1));
        BaLongSort(dest, src, cmp);
        std::vector<uint32_t> got = Items(dest, 5000);
        std::sort(got.begin(), got.end());
        for (int32_t i = 0; i < 5000; i++) ASSERT_EQ(got[i], (uint32_t)(i * 3 + 1));
        BaLongFree(src);
        BaLongFree(dest);
    }
}

TEST(BigArraySortDeath, NoMemoryForTheMerge)
{
    FarHeapReset(600);
    BigArray *src = BaLongNew(3000), *dest = BaLongNew(3000);
    std::string out = OutPath("spw_sortoom");
    // The arrays exist before the failure is armed, so the first allocation inside the sort is the
    // one that fails. The death test matches only standard error; standard output therefore goes
    // to a file in the child, which the parent reads afterwards.
    EXPECT_EXIT(
        {
            freopen(out.c_str(), "w", stdout);
            FarFailAt(1);
            BaLongSort(dest, src, Ascending);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadFile(out), "\nOut of memory in file bigarray line 187!");
}

TEST(BigArrayFile, ByteAndWordTransfer)
{
    FarHeapReset(600);
    BigArray *out = BaByteNew(2500);
    for (int32_t i = 0; i < 2500; i++) BaByteSet(out, i, (uint8_t)(i * 13));
    FILE *fp = tmpfile();
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(BaByteWrite(out, fp), 2500);

    rewind(fp);
    BigArray *in = BaByteNew(2500);
    EXPECT_EQ(BaByteRead(in, fp), 2500);
    for (int32_t i = 0; i < 2500; i++) ASSERT_EQ(BaByteGet(in, i), (uint8_t)(i * 13));

    // A short stream: the count read, the rest untouched.
    rewind(fp);
    // The stream ends inside the third page, at 2500 - 2048 = 452 items, so the read must stop
    // part way through a page and leave the rest of it alone.
    BigArray *longer = BaByteNew(3000);
    for (int32_t i = 0; i < 3000; i++) BaByteSet(longer, i, 0x5A);
    EXPECT_EQ(BaByteRead(longer, fp), 2500);
    EXPECT_EQ(BaByteGet(longer, 2499), (uint8_t)(2499 * 13));
    EXPECT_EQ(BaByteGet(longer, 2500), 0x5A);

    // Words are little-endian; a trailing odd byte is not an item.
    rewind(fp);
    BigArray *words = BaWordNew(1300);
    for (int32_t i = 0; i < 1300; i++) BaWordSet(words, i, 0xFFFF);
    // 2049 bytes are 1024 whole words and one spare byte. The words fill the first page exactly,
    // and the second page gets no complete item.
    ASSERT_EQ(ftruncate(fileno(fp), 2049), 0);
    EXPECT_EQ(BaWordRead(words, fp), 1024);
    EXPECT_EQ(BaWordGet(words, 0), (uint16_t)(0 | (13 << 8)));
    // The last word comes from bytes 2046 and 2047, which hold 0xE6 and 0xF3, so its value is
    // 0xF3E6.
    EXPECT_EQ(BaWordGet(words, 1023), (uint16_t)((uint8_t)(2046 * 13) | (uint8_t)(2047 * 13) << 8));
    EXPECT_EQ(BaWordGet(words, 1024), 0xFFFF);
    fclose(fp);
}

}  // namespace
