// Keys of the Select Songs screen on a collection at the store's capacity
// (2,500 albums, 50,000 songs, 7,000 artists): the fills of a view switch
// and of the time sort, a bar move in panel 0 (which refills the detail
// panels), the focus moving on, paging through the list, and a search that
// finds nothing. Each should answer well within 50 ms.
#include <benchmark/benchmark.h>

#include "collection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "db/db.h"
#include "db/query.h"
#include "platform/console.h"
#include "select/select.h"
#include "select/selpanel.h"
#include "config/config.h"
#include "ui/screen.h"
#include "db/db2.h"
#include "store/xmalloc.h"
#include "ui/keys.h"

namespace {

// The collection loaded and the four panels open, once.
void Ready()
{
    static bool ready = false;
    if (ready) return;
    ready = true;
    if (!getenv("SPOOLWS_XMS_KB")) setenv("SPOOLWS_XMS_KB", "16384", 1);
    char tmpl[] = "/tmp/spwbench.XXXXXX";
    std::string dir = mkdtemp(tmpl);
    if (chdir(dir.c_str()) != 0) abort();
    std::string path = dir + "/BIG.MUS";
    std::vector<uint8_t> bytes = BuildCapacityFile(7, "", "Song Title %06u");
    FILE *fp = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), fp);
    fclose(fp);
    ConUseVirtual();
    int16_t mono = 0;
    ScreenInit(&mono);
    if (!XInit()) abort();
    xMemAtStart = XMemLeft();
    ConfigDefaults();
    LoadMusicFile(path.c_str());
    unlink(path.c_str());
    rmdir(dir.c_str());
    if (songCnt != kSongs) abort();
    SelectOpenWindows();
}

// F2 into a view (view 3: T, the song view in time order): the refill of
// all four panels and their drawing.
void BM_ViewSwitch(benchmark::State &state)
{
    Ready();
    selectMode = (int16_t)(state.range(0) == 3 ? (int)SELECT_SONGS : (int)state.range(0));
    timeSort = state.range(0) == 3 ? 1 : 0;
    for (auto _ : state) {
        SelectSetUpView();
        prevPanel = -1;
        SelectRefresh(1);
    }
    state.counters["panel0"] = (double)selectPanel[0].count;
    timeSort = 0;
}
BENCHMARK(BM_ViewSwitch)->DenseRange(0, 3)->ArgNames({"view"})->Unit(benchmark::kMillisecond);

// Up or Down in panel 0: the bar's item changes and panels 1 and 2 are
// refilled for it (the artist view refills a song panel of songCnt items).
void BM_BarMove(benchmark::State &state)
{
    Ready();
    selectMode = (int16_t)state.range(0);
    SelectSetUpView();
    prevPanel = -1;
    SelectRefresh(1);
    int16_t i = 0;
    for (auto _ : state) {
        i = (int16_t)((i + 1) % 200);
        SelectMoved(i);
    }
}
BENCHMARK(BM_BarMove)->DenseRange(0, 2)->ArgNames({"view"})->Unit(benchmark::kMillisecond);

// Tab: the focus moves on; only hints change and the new panel is drawn.
void BM_Tab(benchmark::State &state)
{
    Ready();
    selectMode = SELECT_SONGS;
    SelectSetUpView();
    prevPanel = -1;
    SelectRefresh(1);
    for (auto _ : state) {
        activePanel = (int16_t)((activePanel + 1) % SELECT_PANELS);
        SelectRefresh(1);
    }
}
BENCHMARK(BM_Tab)->Unit(benchmark::kMillisecond);

// PgDn through the running song list, each page refilling the details.
void BM_PageDown(benchmark::State &state)
{
    Ready();
    selectMode = SELECT_SONGS;
    SelectSetUpView();
    prevPanel = -1;
    SelectRefresh(1);
    const int pages = 100;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int> keys(pages, KEY_PGDN);
        keys.push_back(KEY_ESC);
        ConScriptKeys(keys);
        activePanel = 0;
        selectPanel[0].current = 0;
        selectPanel[0].top = 0;
        prevPanel = 3; // no refill of panel 0: the focus comes back to it
        state.ResumeTiming();
        SelectRefresh(0);
    }
    state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond);

// A search that finds nothing: every row text of panel 0 after the bar.
void BM_SearchNotFound(benchmark::State &state)
{
    Ready();
    selectMode = (int16_t)state.range(0);
    SelectSetUpView();
    prevPanel = -1;
    SelectRefresh(1);
    for (auto _ : state) {
        strcpy(searchText, state.range(1) ? "^zzz" : "zzz");
        benchmark::DoNotOptimize(SearchPanel(&selectPanel[0]));
    }
    state.counters["rows"] = (double)PanelRows(&selectPanel[0]);
}
BENCHMARK(BM_SearchNotFound)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"view", "prefix"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
