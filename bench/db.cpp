// Music database at the store's capacity: about 2,500 albums, 50,000 songs
// and 7,000 artists. Load and save of the music file, and the list of all
// songs by title and by time. Peak memory is reported as a counter.
#include <benchmark/benchmark.h>

#include "collection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "db/db.h"
#include "db/db2.h"
#include "db/query.h"
#include "platform/console.h"
#include "config/config.h"
#include "store/bigarray.h"
#include "store/xmalloc.h"
#include "ui/windows.h"

namespace {

std::string dir, musicIn, musicOut;

// Runs its body once per process, on the first benchmark that needs it. The store is started
// before its free memory is recorded, and nothing is loaded until both are done.
void Setup()
{
    static bool ready = false;
    if (ready) return;
    ready = true;
    // The default size applies only when the environment does not already set one.
    if (!getenv("SPOOLWS_XMS_KB")) setenv("SPOOLWS_XMS_KB", "16384", 1);
    char tmpl[] = "/tmp/spwbench.XXXXXX";
    dir = mkdtemp(tmpl);
    if (chdir(dir.c_str()) != 0) abort();
    musicIn = dir + "/IN.MUS";
    musicOut = dir + "/OUT.MUS";
    std::vector<uint8_t> bytes = BuildCapacityFile(42, "Shelf 12", "A Song With A Longer Title %06u");
    FILE *fp = fopen(musicIn.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), fp);
    fclose(fp);
    ConUseVirtual();
    WinInit(TEXT_MODE_C80, ADAPTER_VGA);
    if (!XInit()) abort();
    xMemAtStart = XMemLeft();
    // WriteMusicFile takes no path, so its target is set here, apart from the input that every
    // load reads.
    snprintf(config.musicFile, sizeof config.musicFile, "%s", musicOut.c_str());
}

// The library may call a benchmark function several times, so a store that is already full is
// reused. When a filter leaves out BM_Load, the load happens here, outside the timed loop.
void Loaded()
{
    Setup();
    if (songCnt == kSongs) return;
    ClearDatabase();
    LoadMusicFile(musicIn.c_str());
    if (songCnt != kSongs) abort();
}

// ru_maxrss is the high-water mark of the whole process, in kilobytes on Linux. It never falls, so
// a later benchmark reports at least the peak of those before it, including the building of the
// input file.
void PeakMemory(benchmark::State &state)
{
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_MB"] = (double)ru.ru_maxrss / 1024.0;
}

void BM_Load(benchmark::State &state)
{
    Setup();
    for (auto _ : state) {
        // Only the load is timed; emptying the store of the previous iteration's songs is not.
        state.PauseTiming();
        ClearDatabase();
        state.ResumeTiming();
        LoadMusicFile(musicIn.c_str());
    }
    if (songCnt != kSongs) state.SkipWithError("load failed");
    PeakMemory(state);
}

void BM_Save(benchmark::State &state)
{
    Loaded();
    for (auto _ : state) {
        dbChanged = 1;
        if (!WriteMusicFile()) state.SkipWithError("save failed");
    }
    PeakMemory(state);
}

void BM_SongListByTitle(benchmark::State &state)
{
    Loaded();
    // One array sized for every song serves all iterations, which keeps its allocation out of the
    // timing.
    BigArray *ba = BaLongNew(songCnt);
    timeSort = 0;
    for (auto _ : state) benchmark::DoNotOptimize(FillSongList(ba));
    BaLongFree(ba);
    PeakMemory(state);
}

void BM_SongListByTime(benchmark::State &state)
{
    Loaded();
    BigArray *ba = BaLongNew(songCnt);
    timeSort = 1;
    for (auto _ : state) benchmark::DoNotOptimize(FillSongList(ba));
    // timeSort is shared state, so the title order is put back for whatever runs next.
    timeSort = 0;
    BaLongFree(ba);
    PeakMemory(state);
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongListByTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongListByTime)->Unit(benchmark::kMillisecond);

} // namespace

// The benchmarks' own main, which also removes the working directory.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // dir stays empty when no benchmark called Setup, and then there is nothing to remove.
    if (!dir.empty()) {
        // Setup made this directory the current one, so the process leaves it before deleting it.
        if (chdir("/") != 0) return 1;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return 0;
}
