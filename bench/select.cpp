// Keys of the Select Songs screen on two collections of the store's
// capacity (2,500 albums, 50,000 songs): "coll" 0 has 7,000 artists, "coll"
// 1 one artist with every album. Measured: the fills of a view switch and
// of the time sort, a bar move in panel 0 (which refills the detail
// panels), the focus moving on and coming back to panel 0, paging through
// the list, and a search that finds nothing. Each should answer within
// 20 ms.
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

// Collection coll loaded (the other one cleared first) and the four
// panels open.
void Ready(int64_t coll)
{
    static int loaded = -1;
    if (loaded == coll) return;
    if (loaded < 0) {
        if (!getenv("SPOOLWS_XMS_KB")) setenv("SPOOLWS_XMS_KB", "16384", 1);
        ConUseVirtual();
        int16_t mono = 0;
        ScreenInit(&mono);
        if (!XInit()) abort();
        xMemAtStart = XMemLeft();
        ConfigDefaults();
        SelectOpenWindows();
    } else {
        prevPanel = -1;
        for (int i = 0; i < 3; i++) {
            if (selectPanel[i].items != nullptr) BaLongFree(selectPanel[i].items);
            selectPanel[i].items = nullptr;
            selectPanel[i].count = 0;
        }
        dbChanged = 0;
        ClearDatabase();
    }
    loaded = (int)coll;
    char tmpl[] = "/tmp/spwbench.XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string path = dir + "/BIG.MUS";
    std::vector<uint8_t> bytes = coll == 0 ? BuildCapacityFile(7, "", "Song Title %06u")
                                           : BuildCapacityFile(7, "", "Song Title %06u", 1);
    FILE *fp = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), fp);
    fclose(fp);
    LoadMusicFile(path.c_str());
    unlink(path.c_str());
    rmdir(dir.c_str());
    if (songCnt != kSongs) abort();
}

// View view set up and all four panels filled, the focus on panel 0.
void Open(int64_t coll, int64_t view)
{
    Ready(coll);
    selectMode = (int16_t)view;
    SelectSetUpView();
    prevPanel = -1;
    SelectRefresh(1);
}

// F2 into a view (view 3: T, the song view in time order): the refill of
// all four panels and their drawing.
void BM_ViewSwitch(benchmark::State &state)
{
    Ready(state.range(0));
    selectMode = (int16_t)(state.range(1) == 3 ? (int)SELECT_SONGS : (int)state.range(1));
    timeSort = state.range(1) == 3 ? 1 : 0;
    for (auto _ : state) {
        SelectSetUpView();
        prevPanel = -1;
        SelectRefresh(1);
    }
    state.counters["panel0"] = (double)selectPanel[0].count;
    timeSort = 0;
}
BENCHMARK(BM_ViewSwitch)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->ArgNames({"coll", "view"})
    ->Unit(benchmark::kMillisecond);

// Up or Down in panel 0: the bar's item changes and panels 1 and 2 are
// refilled for it (the artist view of coll 0 refills a song panel of
// songCnt items; coll 1 has one artist, so no bar move there).
void BM_BarMove(benchmark::State &state)
{
    Open(state.range(0), state.range(1));
    int32_t n = selectPanel[0].count < 200 ? selectPanel[0].count : 200;
    int32_t i = 0;
    for (auto _ : state) {
        i = (i + 1) % n;
        SelectMoved(i);
    }
}
BENCHMARK(BM_BarMove)
    ->Args({0, 0})->Args({0, 1})->Args({0, 2})->Args({1, 0})->Args({1, 2})
    ->ArgNames({"coll", "view"})
    ->Unit(benchmark::kMillisecond);

// Tab round the four panels: the focus moves on; only hints change and the
// new panel is drawn, and on coming back to panel 0 the detail panels show
// the item under its bar again.
void BM_Tab(benchmark::State &state)
{
    Open(state.range(0), state.range(1));
    for (auto _ : state) {
        activePanel = (int16_t)((activePanel + 1) % SELECT_PANELS);
        SelectRefresh(1);
    }
}
BENCHMARK(BM_Tab)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"coll", "view"})
    ->Unit(benchmark::kMillisecond);

// The Tab from panel 3 back to panel 0 alone, the dearest of the round.
void BM_TabToPanel0(benchmark::State &state)
{
    Open(state.range(0), state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        activePanel = 3;
        SelectRefresh(1);
        state.ResumeTiming();
        activePanel = 0;
        SelectRefresh(1);
    }
}
BENCHMARK(BM_TabToPanel0)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"coll", "view"})
    ->Unit(benchmark::kMillisecond);

// PgDn through the running song list, each page refilling the details;
// the time is per page.
void BM_PageDown(benchmark::State &state)
{
    Open(state.range(0), SELECT_SONGS);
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
    state.counters["s_per_page"] =
        benchmark::Counter((double)state.iterations() * pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PageDown)->DenseRange(0, 1)->ArgNames({"coll"})->Unit(benchmark::kMillisecond);

// A search that finds nothing: every row text of panel 0 after the bar.
void BM_SearchNotFound(benchmark::State &state)
{
    Open(state.range(0), state.range(1));
    for (auto _ : state) {
        strcpy(searchText, state.range(2) ? "^zzz" : "zzz");
        benchmark::DoNotOptimize(SearchPanel(&selectPanel[0]));
    }
    state.counters["rows"] = (double)PanelRows(&selectPanel[0]);
}
BENCHMARK(BM_SearchNotFound)
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}})
    ->ArgNames({"coll", "view", "prefix"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
