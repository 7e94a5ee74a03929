// Speed of the record cache: hits, clean and dirty misses, and a walk over
// a full store.
#include "platform/farheap.h"
#include "platform/xms.h"
#include "store/xmalloc.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<XHandle> handles;

// A full store of the largest size (60 144 records).
void FullStore()
{
    if (!handles.empty()) return;
    XShutdown();
    FarHeapReset(600);
    XmsDrvSetup(7168);
    XInit();
    for (uint32_t left = XMemLeft(); left; left = XMemLeft()) handles.push_back(XAlloc(122));
}

void BM_LockHit(benchmark::State &state)
{
    FullStore();
    XHandle h = handles[1000];
    XLock(h);
    for (auto _ : state) benchmark::DoNotOptimize(XLock(h));
}
BENCHMARK(BM_LockHit);

// Two records of one slot locked in turn: every lock is a miss.
void BM_LockCleanMiss(benchmark::State &state)
{
    FullStore();
    XHandle a = handles[0], b = handles[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(XLock(a));
        benchmark::DoNotOptimize(XLock(b));
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_LockCleanMiss);

void BM_LockDirtyMiss(benchmark::State &state)
{
    FullStore();
    XHandle a = handles[0], b = handles[256];
    for (auto _ : state) {
        uint8_t *p = XLock(a);
        p[0]++;
        XDirty(p);
        p = XLock(b);
        p[0]++;
        XDirty(p);
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_LockDirtyMiss);

// Reads one byte of every record, as a list walk does.
void BM_WalkAllRecords(benchmark::State &state)
{
    FullStore();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (XHandle h : handles) {
            uint8_t *p = XLock(h);
            sum += p[0];
            XUnlock(p);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)handles.size());
    state.counters["records"] = (double)handles.size();
}
BENCHMARK(BM_WalkAllRecords);

}  // namespace

BENCHMARK_MAIN();
