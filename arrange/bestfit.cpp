/*
 * Picks songs that fill a tape side as fully as possible and reorders a list to match.
 * OptimizeOrder drives it: for each side it gets bounds from BestFitBounds, lets BestFit choose a
 * subset as a bit mask and moves the chosen items to the front, then shuffles and tries again.
 * BestFit solves the choice exactly with a subset-sum table, kept as bits when all lengths are
 * positive and as counts when some are 0. The tables and bestWaste are shared module state, so
 * calls must not overlap.
 */
#include "arrange/bestfit.h"

#include <climits>
#include <cstring>

#include "platform/clock.h"

// The room left over by the last BestFit call; the next call overwrites it, so OptimizeOrder
// copies it at once.
int32_t bestWaste;

// Subset-sum tables, one row per suffix of the candidates (row i covers
// candidates i .. n-1; row n is the empty suffix). Module state so that a
// call allocates nothing.
enum { SUM_WORDS = BESTFIT_MAX_REM / 64 + 1, SUM_WIDTH = BESTFIT_MAX_REM + 1 };
static uint64_t reach[(BESTFIT_MAX_CANDIDATES + 1) * SUM_WORDS];
// With zero lengths present: the most candidates of the suffix that add up
// to a sum exactly, -1 when no subset does.
static int8_t most[(BESTFIT_MAX_CANDIDATES + 1) * SUM_WIDTH];

static uint64_t AllBits(int n)
{
    // Shifting a 64-bit value by 64 is undefined, hence the separate case.
    return n >= 64 ? ~(uint64_t)0 : (((uint64_t)1 << n) - 1);
}

static bool Reachable(const uint64_t *row, int32_t t)
{
    return (row[t >> 6] >> (t & 63)) & 1;
}

// All lengths positive: with them the bounds never change which subset wins,
// so the plain subset-sum table decides.
static uint64_t FitPositive(const int32_t *len, int n, int32_t rem)
{
    int words = rem / 64 + 1;
    uint64_t *row = reach + (size_t)n * words;
    memset(row, 0, (size_t)words * sizeof *row);
    row[0] = 1;
    for (int i = n - 1; i >= 0; i--) {
        const uint64_t *in = reach + (size_t)(i + 1) * words;
        uint64_t *out = reach + (size_t)i * words;
        memcpy(out, in, (size_t)words * sizeof *out);
        if (len[i] > rem)
            continue;
        int ws = len[i] >> 6, bs = len[i] & 63;
        // Shifts the whole row left by len[i] bits, adding this candidate to each sum of the
        // suffix after it. A length of 70 moves one word and 6 bits, and the second part carries
        // the bits that cross a word border.
        for (int w = words - 1; w >= ws; w--) {
            uint64_t v = in[w - ws] << bs;
            if (bs && w - ws - 1 >= 0)
                v |= in[w - ws - 1] >> (64 - bs);
            out[w] |= v;
        }
    }

    // Ends at 0 at the latest, because the empty subset makes sum 0 reachable.
    int32_t best = rem;
    while (!Reachable(reach, best))
        best--;
    bestWaste = rem - best;
    bool preferTake = bestWaste == 0;

    uint64_t mask = 0;
    int32_t t = best;
    // Walks forward and keeps t reachable by the candidates still to come. On a perfect fit it
    // takes early candidates when it can, otherwise it leaves them when it can: lengths 3, 2, 5
    // give the first two for a room of 5, but only the last for a room of 6.
    for (int i = 0; i < n; i++) {
        const uint64_t *next = reach + (size_t)(i + 1) * words;
        bool canTake = len[i] <= t && Reachable(next, t - len[i]);
        bool canLeave = Reachable(next, t);
        bool take = i == n - 1 ? canTake : canTake && (preferTake || !canLeave);
        if (take) {
            mask |= (uint64_t)1 << i;
            t -= len[i];
        }
    }
    return mask;
}

// Some length is 0: the equal-waste choices then depend on the rule that
// takes every remaining candidate once leaveMax candidates were left out.
static uint64_t FitWithZeros(const int32_t *len, int n, int32_t rem, int leaveMax)
{
    int32_t width = rem + 1;
    int8_t *row = most + (size_t)n * width;
    memset(row, -1, (size_t)width);
    row[0] = 0;
    for (int i = n - 1; i >= 0; i--) {
        const int8_t *in = most + (size_t)(i + 1) * width;
        int8_t *out = most + (size_t)i * width;
        memcpy(out, in, (size_t)width);
        if (len[i] > rem)
            continue;
        // Reads from the row of the suffix after i, not from out, so a candidate counts once even
        // when its length is 0.
        for (int32_t t = len[i]; t <= rem; t++) {
            int8_t c = in[t - len[i]];
            if (c >= 0 && c + 1 > out[t])
                out[t] = (int8_t)(c + 1);
        }
    }

    // At least this many must be taken. With 5 candidates of which 2 may be left out, a sum needs
    // a subset of 3 or more.
    int need = n - leaveMax;
    int32_t best = rem;
    while (best > 0 && most[best] < need)
        best--;
    // Taking all the first minFit (or fewer) always fits, so some sum qualifies.
    bestWaste = rem - best;
    bool preferTake = bestWaste == 0;

    uint64_t mask = 0;
    int32_t t = best;
    int left = leaveMax; // candidates that may still be left out
    for (int i = 0; i < n; i++) {
        const int8_t *next = most + (size_t)(i + 1) * width;
        int rest = n - i - 1;
        // A choice is open only if the rest can still reach the sum with enough candidates taken
        // to stay within left.
        bool canTake = len[i] <= t && next[t - len[i]] >= 0 && next[t - len[i]] >= rest - left;
        bool canLeave = left >= 1 && next[t] >= 0 && next[t] >= rest - (left - 1);
        bool take = i == n - 1 ? canTake : canTake && (preferTake || !canLeave);
        if (take) {
            mask |= (uint64_t)1 << i;
            t -= len[i];
        } else {
            left--;
        }
    }
    return mask;
}

void BestFit(const int32_t *len, int n, int32_t rem, int32_t minFit, int32_t maxFit,
             uint64_t *take)
{
    if (n < 0)
        n = 0;
    if (n > BESTFIT_MAX_CANDIDATES)
        n = BESTFIT_MAX_CANDIDATES;
    // That many fit whatever their lengths, so all are taken without a table.
    if (n <= minFit) {
        int32_t sum = 0;
        for (int i = 0; i < n; i++)
            sum += len[i];
        bestWaste = rem - sum;
        *take = AllBits(n);
        return;
    }
    if (maxFit == 0 || n == 0 || rem < 0) {
        bestWaste = rem;
        *take = 0;
        return;
    }
    if (rem > BESTFIT_MAX_REM)
        rem = BESTFIT_MAX_REM;

    // A negative length (only a damaged gap setting gives one) counts as 0.
    int32_t l[BESTFIT_MAX_CANDIDATES];
    bool zero = false;
    for (int i = 0; i < n; i++) {
        l[i] = len[i] > 0 ? len[i] : 0;
        if (l[i] == 0)
            zero = true;
    }
    int leaveMax = minFit > 0 ? n - minFit : n;
    *take = zero ? FitWithZeros(l, n, rem, leaveMax) : FitPositive(l, n, rem);
}

// minFit candidates fit even if all are the longest, and more than maxFit cannot fit even if all
// are the shortest. A capacity of 600 with lengths from 100 to 250 gives 2 and 6.
void BestFitBounds(const int32_t *len, int n, int32_t cap, int32_t *minFit, int32_t *maxFit)
{
    int32_t longest = 0, shortest = INT32_MAX;
    for (int i = 0; i < n; i++) {
        if (len[i] > longest)
            longest = len[i];
        if (len[i] < shortest)
            shortest = len[i];
    }
    *minFit = longest > 0 ? cap / longest : 0;
    *maxFit = shortest > 0 ? cap / shortest : n;
}

void ShuffleItems(uint32_t *items, int cnt)
{
    SpwSrand((uint32_t)(ClockTime() & 0xFFFF));
    for (int i = 0; i < cnt; i++) {
        int32_t r = SpwRand() & SPW_RAND_MAX;
        // Scales r to 0 .. cnt - 1: a value at half the range with 10 items gives 5.
        int32_t k = r * cnt / (SPW_RAND_MAX + 1);
        uint32_t v = items[i];
        items[i] = items[k];
        items[k] = v;
    }
}

int OptimizeOrder(uint32_t *items, int cnt, int32_t cap, int32_t (*lenOf)(uint32_t item))
{
    if (cnt <= 0)
        return 0;
    if (cnt > BESTFIT_MAX_CANDIDATES)
        cnt = BESTFIT_MAX_CANDIDATES;

    uint32_t order[BESTFIT_MAX_CANDIDATES], best[BESTFIT_MAX_CANDIDATES];
    int32_t len[BESTFIT_MAX_CANDIDATES];
    int32_t bestA = cap, bestB = cap;
    int takenA = 0, takenB = 0, kept = 0;

    // The first pass uses the order as given, the later ones a shuffled order, which can change
    // ties and what is left for side B. It stops early once both sides are full or all items are
    // placed.
    for (int pass = 0; pass < 10 && bestA + bestB != 0 && takenA + takenB < cnt; pass++) {
        int32_t waste[2];
        int taken[2] = {0, 0};
        int start = 0;
        memcpy(order, items, (size_t)cnt * sizeof *order);
        for (int side = 0; side < 2; side++) {
            for (int i = start; i < cnt; i++)
                len[i] = lenOf(order[i]);
            int32_t minFit, maxFit;
            uint64_t mask = 0;
            BestFitBounds(len + start, cnt - start, cap, &minFit, &maxFit);
            BestFit(len + start, cnt - start, cap, minFit, maxFit, &mask);
            waste[side] = bestWaste;
            int d = start;
            for (int b = 0; b < 64; b++) {
                // Bit b stands for position start + b. d never gets ahead of it, so a swap puts
                // the left-out item at a position already passed and later bits still match.
                if (!((mask >> b) & 1))
                    continue;
                taken[side]++;
                uint32_t v = order[d];
                order[d] = order[start + b];
                order[start + b] = v;
                d++;
            }
            start = d;
        }
        takenA = taken[0];
        takenB = taken[1];
        if (waste[0] + waste[1] < bestA + bestB) {
            memcpy(best, order, (size_t)cnt * sizeof *best);
            bestA = waste[0];
            bestB = waste[1];
            kept = 1;
        }
        ShuffleItems(items, cnt);
    }
    if (kept)
        memcpy(items, best, (size_t)cnt * sizeof *items);
    return kept;
}
