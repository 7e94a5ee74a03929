// The best-fit search against the plain recursive search it replaces, and
// the multi-pass order search.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "arrange/bestfit.h"
#include "platform/clock.h"

namespace {

// The exhaustive take-first search with its two bounds: the reference for
// which subset wins among equal wastes.
int32_t oracleWaste;

void OracleFit(const int32_t *len, int n, int32_t rem, int32_t minFit, int32_t maxFit,
               uint64_t *take)
{
    if (n <= minFit) {
        int32_t sum = 0;
        for (int i = 0; i < n; i++)
            sum += len[i];
        oracleWaste = rem - sum;
        *take = n >= 64 ? ~(uint64_t)0 : ((uint64_t)1 << n) - 1;
        return;
    }
    if (maxFit == 0) {
        oracleWaste = rem;
        *take = 0;
        return;
    }
    if (n == 1) {
        if (len[0] <= rem) {
            oracleWaste = rem - len[0];
            *take = 1;
        } else {
            oracleWaste = rem;
            *take = 0;
        }
        return;
    }
    uint64_t with = 0, without = 0;
    int32_t withWaste = 32767, withoutWaste;
    if (len[0] <= rem) {
        OracleFit(len + 1, n - 1, rem - len[0], minFit - 1, maxFit - 1, &with);
        withWaste = oracleWaste;
    }
    if (withWaste == 0) {
        withoutWaste = 1;
    } else {
        OracleFit(len + 1, n - 1, rem, minFit, maxFit, &without);
        withoutWaste = oracleWaste;
    }
    if (withWaste < withoutWaste) {
        oracleWaste = withWaste;
        *take = (with << 1) | 1;
    } else {
        oracleWaste = withoutWaste;
        *take = without << 1;
    }
}

struct Fit {
    uint64_t take;
    int32_t waste;
};

Fit RunFit(const std::vector<int32_t> &len, int32_t cap)
{
    int32_t minFit, maxFit;
    BestFitBounds(len.data(), (int)len.size(), cap, &minFit, &maxFit);
    uint64_t take = 0xDEADBEEF;
    BestFit(len.data(), (int)len.size(), cap, minFit, maxFit, &take);
    return {take, bestWaste};
}

Fit RunOracle(const std::vector<int32_t> &len, int32_t cap)
{
    int32_t minFit, maxFit;
    BestFitBounds(len.data(), (int)len.size(), cap, &minFit, &maxFit);
    uint64_t take = 0;
    OracleFit(len.data(), (int)len.size(), cap, minFit, maxFit, &take);
    return {take, oracleWaste};
}

uint64_t Bits(std::initializer_list<int> idx)
{
    uint64_t m = 0;
    for (int i : idx)
        m |= (uint64_t)1 << i;
    return m;
}

// Least waste by brute subset sum, for inputs too big for the recursion.
int32_t LeastWaste(const std::vector<int32_t> &len, int32_t cap)
{
    std::vector<char> ok(cap + 1, 0);
    ok[0] = 1;
    for (int32_t l : len)
        for (int32_t t = cap; t >= l; t--)
            if (ok[t - l])
                ok[t] = 1;
    int32_t t = cap;
    while (!ok[t])
        t--;
    return cap - t;
}

int32_t SumOf(const std::vector<int32_t> &len, uint64_t take)
{
    int32_t s = 0;
    for (size_t i = 0; i < len.size(); i++)
        if ((take >> i) & 1)
            s += len[i];
    return s;
}

TEST(BestFit, TieRulesOfTheSearch)
{
    struct Case {
        const char *what;
        std::vector<int32_t> len;
        int32_t cap;
        uint64_t take;
        int32_t waste;
    } cases[] = {
        {"first exact fill", {5, 5, 5}, 10, Bits({0, 1}), 0},
        {"equal waste leaves the earlier out", {2, 4, 4, 2}, 7, Bits({2, 3}), 1},
        {"minFit takes all at once", {3, 3, 3}, 10, Bits({0, 1, 2}), 1},
        {"nothing fits", {11, 12}, 10, 0, 10},
        {"single candidate", {4}, 10, Bits({0}), 6},
        {"no candidates", {}, 10, 0, 10},
        {"50/30/15 minutes on 45", {3000, 1800, 900}, 2700, Bits({1, 2}), 0},
    };
    for (const Case &c : cases) {
        Fit f = RunFit(c.len, c.cap);
        EXPECT_EQ(f.take, c.take) << c.what;
        EXPECT_EQ(f.waste, c.waste) << c.what;
        Fit o = RunOracle(c.len, c.cap);
        EXPECT_EQ(o.take, c.take) << c.what << " (oracle)";
    }
}

TEST(BestFit, AgreesWithTheSearchOnRandomInputs)
{
    std::mt19937 rng(12345);
    struct Shape {
        int maxN;
        int32_t lo, hi;   // lengths
        int32_t capLo, capHi;
    } shapes[] = {
        {14, 1, 6, 3, 30},       // many ties
        {14, 0, 6, 0, 30},       // zero lengths (no time, no gap)
        {16, 121, 481, 600, 2700}, // song-like lengths
        {12, 0, 2, 0, 8},        // mostly zeros
        {16, 61, 61, 100, 2700}, // one length
    };
    for (const Shape &s : shapes) {
        for (int iter = 0; iter < 1500; iter++) {
            int n = std::uniform_int_distribution<int>(0, s.maxN)(rng);
            std::vector<int32_t> len(n);
            for (int32_t &l : len)
                l = std::uniform_int_distribution<int32_t>(s.lo, s.hi)(rng);
            int32_t cap = std::uniform_int_distribution<int32_t>(s.capLo, s.capHi)(rng);
            Fit f = RunFit(len, cap);
            Fit o = RunOracle(len, cap);
            ASSERT_EQ(f.waste, o.waste) << "n=" << n << " cap=" << cap;
            ASSERT_EQ(f.take, o.take) << "n=" << n << " cap=" << cap;
        }
    }
}

TEST(BestFit, HardInputsFinishWithTheLeastWaste)
{
    // Whole minutes and a one-second gap: no exact fill exists.
    std::mt19937 rng(7);
    std::vector<int32_t> minutes(63);
    for (int32_t &l : minutes)
        l = 60 * std::uniform_int_distribution<int32_t>(2, 6)(rng) + 1;
    Fit f = RunFit(minutes, 2700);
    EXPECT_EQ(f.waste, LeastWaste(minutes, 2700));
    EXPECT_EQ(SumOf(minutes, f.take), 2700 - f.waste);

    // 63 songs of one length: the last 14 are taken (equal waste leaves the
    // earlier ones out), so the high half of the mask decides.
    std::vector<int32_t> same(63, 181);
    f = RunFit(same, 2700);
    EXPECT_EQ(f.waste, 2700 - 14 * 181);
    EXPECT_EQ(f.take, (((uint64_t)1 << 14) - 1) << 49);

    // 64 candidates after a paste: all fit, all 64 bits.
    std::vector<int32_t> tiny(64, 10);
    f = RunFit(tiny, 2700);
    EXPECT_EQ(f.take, ~(uint64_t)0);
    EXPECT_EQ(f.waste, 2700 - 640);

    // 64 candidates with an exact fill: the first 27; without one, the last
    // 26, bit 63 among them.
    std::vector<int32_t> hundred(64, 100);
    f = RunFit(hundred, 2700);
    EXPECT_EQ(f.take, ((uint64_t)1 << 27) - 1);
    EXPECT_EQ(f.waste, 0);
    std::vector<int32_t> odd(64, 101);
    f = RunFit(odd, 2700);
    EXPECT_EQ(f.take, ~(uint64_t)0 << 38);
    EXPECT_EQ(f.waste, 2700 - 26 * 101);

    // Songs without a time and no gap: length 0, no division by zero.
    std::vector<int32_t> zeros(63, 0);
    f = RunFit(zeros, 2700);
    EXPECT_EQ(f.waste, 2700);
}

// --- the passes --------------------------------------------------------------

std::vector<int32_t> passLen; // length of item i (items are indexes)
int lenCalls;

int32_t LenOf(uint32_t item)
{
    lenCalls++;
    return passLen[item];
}

std::vector<uint32_t> Order(int n)
{
    std::vector<uint32_t> v(n);
    for (int i = 0; i < n; i++)
        v[i] = (uint32_t)i;
    return v;
}

TEST(OptimizeOrder, KeepsSideAThenSideBThenTheRest)
{
    ClockSetTime(1000);
    // 50, 30 and 15 minutes on a 90-minute tape: side A takes 30 and 15, side
    // B stays empty; every pass leaves a song out, the first pass is kept.
    passLen = {3000, 1800, 900};
    std::vector<uint32_t> items = Order(3);
    EXPECT_EQ(OptimizeOrder(items.data(), 3, 2700, LenOf), 1);
    EXPECT_EQ(items, (std::vector<uint32_t>{1, 2, 0}));

    // Taken songs are swapped to the front: a b c d e with b and d taken on
    // side A gives b d c a e.
    passLen = {500, 1000, 400, 1700, 450};
    items = Order(5);
    lenCalls = 0;
    EXPECT_EQ(OptimizeOrder(items.data(), 5, 2700, LenOf), 1);
    EXPECT_EQ(items[0], 1u);
    EXPECT_EQ(items[1], 3u);
    EXPECT_EQ(items[2], 2u);
    EXPECT_EQ(items[3], 0u);
    EXPECT_EQ(items[4], 4u);
    // Everything is on the tape after the first pass: one pass only.
    EXPECT_EQ(lenCalls, 5 + 3);
    ClockSetTime(-1);
}

TEST(OptimizeOrder, NothingFitsKeepsTheShuffledOrder)
{
    ClockSetTime(5);
    passLen = {3000, 3100, 2800};
    std::vector<uint32_t> items = Order(3);
    lenCalls = 0;
    EXPECT_EQ(OptimizeOrder(items.data(), 3, 2700, LenOf), 0);
    EXPECT_EQ(lenCalls, 10 * 6); // all ten passes ran
    std::vector<uint32_t> expect = Order(3);
    for (int pass = 0; pass < 10; pass++)
        ShuffleItems(expect.data(), 3);
    EXPECT_EQ(items, expect);
    ClockSetTime(-1);
}

TEST(ShuffleItems, SameSecondSameNumbersAndIndexesInRange)
{
    ClockSetTime(424242);
    std::vector<uint32_t> a = Order(64), b = Order(64);
    ShuffleItems(a.data(), 64);
    ShuffleItems(b.data(), 64);
    EXPECT_EQ(a, b);
    std::vector<uint32_t> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, Order(64)); // a permutation: no index out of range
    ClockSetTime(-1);
}

} // namespace
