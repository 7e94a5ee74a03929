// Music database at the store's capacity: about 2,500 albums, 50,000 songs
// and 7,000 artists. Load and save of the music file, and the list of all
// songs by title and by time. Peak memory is reported as a counter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "db/db.h"
#include "db/db2.h"
#include "db/query.h"
#include "platform/console.h"
#include "shell/config.h"
#include "shell/startup.h"
#include "store/bigarray.h"
#include "store/xmalloc.h"
#include "ui/windows.h"

namespace {

constexpr uint32_t kArtists = 7000, kAlbums = 2500, kSongs = 50000;

void Put16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

// A music file of sorted lists, as the program writes it.
std::vector<uint8_t> BuildFile()
{
    std::mt19937 rng(42);
    std::vector<uint8_t> b = {2, 0, 0, 0, 0};
    b.resize(b.size() + 392, 0);
    Put16(b, kArtists);
    Put16(b, kAlbums);
    Put16(b, kSongs);
    for (uint32_t i = 0; i < kAlbums; i++) Put16(b, 1 + i % 6);
    for (uint32_t i = 0; i < 2 * kAlbums; i++) Put16(b, 1);
    std::vector<uint32_t> track(kAlbums, 0);
    for (uint32_t i = 0; i < kSongs; i++) {
        uint32_t album = rng() % kAlbums;
        Put16(b, 60 + rng() % 540);
        Put16(b, rng() % kArtists);
        Put16(b, album);
        Put16(b, ++track[album]);
    }
    std::vector<std::string> pool;
    char t[64];
    for (uint32_t i = 0; i < kArtists; i++) snprintf(t, sizeof t, "Performer %05u", i), pool.push_back(t);
    for (uint32_t i = 0; i < kAlbums; i++) {
        snprintf(t, sizeof t, "Album Title Number %04u", i);
        pool.push_back(t);
        pool.push_back("Shelf 12");
        pool.push_back("");
    }
    for (uint32_t i = 0; i < kSongs; i++) snprintf(t, sizeof t, "A Song With A Longer Title %06u", i), pool.push_back(t);
    for (const std::string &s : pool) b.insert(b.end(), s.c_str(), s.c_str() + s.size() + 1);
    for (const std::string &s : pool) b.push_back((uint8_t)(s.size() + 1));
    Put16(b, (uint32_t)pool.size());
    return b;
}

std::string dir, musicIn, musicOut;

void Setup()
{
    static bool ready = false;
    if (ready) return;
    ready = true;
    if (!getenv("SPOOLWS_XMS_KB")) setenv("SPOOLWS_XMS_KB", "16384", 1);
    char tmpl[] = "/tmp/spwbench.XXXXXX";
    dir = mkdtemp(tmpl);
    if (chdir(dir.c_str()) != 0) abort();
    musicIn = dir + "/IN.MUS";
    musicOut = dir + "/OUT.MUS";
    std::vector<uint8_t> bytes = BuildFile();
    FILE *fp = fopen(musicIn.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), fp);
    fclose(fp);
    ConUseVirtual();
    WinInit(TEXT_MODE_C80, ADAPTER_VGA);
    if (!XInit()) abort();
    xMemAtStart = XMemLeft();
    snprintf(config.musicFile, sizeof config.musicFile, "%s", musicOut.c_str());
}

void Loaded()
{
    Setup();
    if (songCnt == kSongs) return;
    ClearDatabase();
    LoadMusicFile(musicIn.c_str());
    if (songCnt != kSongs) abort();
}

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
    timeSort = 0;
    BaLongFree(ba);
    PeakMemory(state);
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongListByTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongListByTime)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
