// F3 on 63 selected songs: the ten passes of the best-fit search on a
// 90-minute tape with a one-second gap.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "arrange/bestfit.h"
#include "platform/clock.h"

// OptimizeOrder takes a plain function pointer with no context argument, so LenOf can reach the
// lengths only through this file-level table, indexed by item.
static std::vector<int32_t> songLen;

static int32_t LenOf(uint32_t item)
{
    return songLen[item];
}

static void RunOptimize(benchmark::State &state, std::vector<int32_t> times)
{
    songLen.clear();
    // Lengths include the one-second gap: a 180-second song counts as 181, so 14 of them (2534
    // seconds) fit into 2700 and a fifteenth does not.
    for (int32_t t : times)
        songLen.push_back(t + 1);
    ClockSetTime(777);
    std::vector<uint32_t> items(times.size());
    for (auto _ : state) {
        // OptimizeOrder writes its result back into items, so each iteration restores the starting
        // order; this small loop is timed too.
        for (size_t i = 0; i < items.size(); i++)
            items[i] = (uint32_t)i;
        benchmark::DoNotOptimize(OptimizeOrder(items.data(), (int)items.size(), 2700, LenOf));
    }
    ClockSetTime(-1);
}

// lo and hi count steps, not seconds: 2 to 7 with step 60 gives whole minutes from 120 to 420
// seconds.
static std::vector<int32_t> Random(int32_t lo, int32_t hi, int32_t step)
{
    std::mt19937 rng(2024);
    std::vector<int32_t> v(63);
    for (int32_t &t : v)
        t = step * std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    return v;
}

static void CdTimes(benchmark::State &state) { RunOptimize(state, Random(150, 420, 1)); }
static void WholeMinutes(benchmark::State &state) { RunOptimize(state, Random(2, 7, 60)); }
static void OneLength(benchmark::State &state) { RunOptimize(state, std::vector<int32_t>(63, 180)); }
static void FitsWhole(benchmark::State &state) { RunOptimize(state, Random(20, 60, 1)); }

BENCHMARK(CdTimes)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeMinutes)->Unit(benchmark::kMillisecond);
BENCHMARK(OneLength)->Unit(benchmark::kMillisecond);
BENCHMARK(FitsWhole)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
