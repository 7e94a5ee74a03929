// Best fit of songs into one side of a tape, and the multi-pass order search
// behind F3.
//
// BestFit picks, from n candidate lengths (seconds, gap included), the subset
// that leaves the least of rem unused. Among several such subsets it returns
// the one a take-first depth-first search with these rules would return:
//   - with no waste, the first exact fill found (taking a candidate is tried
//     before leaving it out);
//   - otherwise, at the earliest candidate where two best subsets differ, the
//     one that leaves it out;
//   - the last candidate is taken whenever it fits, even at no gain;
//   - once n - minFit candidates have been left out, all the others are taken.
// The cost is bounded by n times rem (a subset-sum table over seconds), not by
// the number of subsets. minFit must be a count such that any minFit
// candidates fit together (rem / longest); maxFit a count that no fitting
// subset exceeds (rem / shortest, or n when a length is 0). Lengths are
// non-negative; rem is at most BESTFIT_MAX_REM.
#ifndef SPW_ARRANGE_BESTFIT_H
#define SPW_ARRANGE_BESTFIT_H

#include <cstdint>

enum {
    BESTFIT_MAX_CANDIDATES = 64,
    BESTFIT_MAX_REM = 32767,
};

// Unused seconds of the subset chosen by the last BestFit call.
extern int32_t bestWaste;

// Overwrites *take with the chosen subset (bit i = candidate i) and sets
// bestWaste. n is 0 to BESTFIT_MAX_CANDIDATES.
void BestFit(const int32_t *len, int n, int32_t rem, int32_t minFit, int32_t maxFit,
             uint64_t *take);

// The bounds for BestFit over len[0..n-1] and capacity cap: minFit is
// cap / longest (0 when there is no candidate or the longest is 0), maxFit
// cap / shortest (n when the shortest is 0).
void BestFitBounds(const int32_t *len, int n, int32_t cap, int32_t *minFit, int32_t *maxFit);

// Shuffles items[0..cnt-1] in place: the generator is seeded from the low
// 16 bits of the calendar time on every call, then entry i is swapped with
// entry rand * cnt / 32768.
void ShuffleItems(uint32_t *items, int cnt);

// Up to ten passes of BestFit for side A and then for side B over the items
// side A left, the first pass on the current order of items, each later one
// on a new shuffle of it. lenOf gives an item's length (time plus gap). The
// order of the pass with the least total waste (side A's subset, side B's,
// then the rest) is written back into items; when no pass placed a song, items
// keeps the order of the last shuffle. Returns 1 when a pass was kept.
int OptimizeOrder(uint32_t *items, int cnt, int32_t cap, int32_t (*lenOf)(uint32_t item));

#endif
