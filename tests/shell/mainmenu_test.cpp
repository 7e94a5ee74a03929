#include "shell/mainmenu.h"

#include "db/db.h"
#include "platform/console.h"
#include "platform/farheap.h"
#include "config/config.h"
#include "ui/screen.h"
#include "store/xmalloc.h"
#ifndef SPW_CONVENTIONAL
#include "store/xmsarray.h"
#endif
#include "support/tempdir.h"
#include "ui/keys.h"
#include "ui/windows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

const int KEY_ESC_ = 27;
const int DOWN = 0x150;

class MainMenuTest : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override
    {
        static bool started = false;
        if (!started) {
            ASSERT_TRUE(XInit());
            started = true;
        }
        ConUseVirtual();
        int16_t mono = 0;
        ScreenInit(&mono);
        ConfigDefaults();
        dbChanged = 0;
        ResetDatabase();
        FarHeapReset(600);
        quitRequested = 0;
        mainMenuItem = 1;
        sampleLoaded = 0;
        memset(keyTable, 0, sizeof keyTable);
    }
    // Runs the menu with a script of keys; the script must end in a quit.
    void Run(const std::vector<int> &keys)
    {
        ConScriptKeys(keys);
        MainMenu();
        EXPECT_EQ(ConScriptLeft(), 0u);
    }
};

std::string screenAtFirstKey;
std::vector<uint8_t> attrsAtFirstKey;
void CaptureFirst(int)
{
    if (!screenAtFirstKey.empty()) return;
    screenAtFirstKey = ConSnapshotText();
    attrsAtFirstKey.clear();
    for (int y = 1; y <= 25; y++)
        for (int x = 1; x <= 80; x++) attrsAtFirstKey.push_back(ConCellAttr(x, y));
}

TEST_F(MainMenuTest, WholeScreenInBothSets)
{
    for (int16_t monoArg : {0, 1}) {
        SCOPED_TRACE(monoArg);
        ConUseVirtual();
        int16_t mono = monoArg;
        ScreenInit(&mono);
        screenAtFirstKey.clear();
        ConSetKeyObserver(CaptureFirst);
        quitRequested = 0;
        mainMenuItem = 1;
        Run({'q'});
        ConSetKeyObserver(nullptr);
        const std::string &s = screenAtFirstKey;
        auto row = [&](int r) {
            size_t start = 0;
            for (int i = 1; i < r; i++) start = s.find('\n', start) + 1;
            return s.substr(start, s.find('\n', start) - start);
        };
        EXPECT_EQ(row(1), "╔" + std::string() + [] {
            std::string t;
            for (int i = 0; i < 29; i++) t += "═";
#ifdef SPW_CONVENTIONAL
            t += "╡ Spoolwise 3.0b ╞";
            for (int i = 0; i < 31; i++) t += "═";
#else
            t += "╡ Spoolwise 3.0bX ╞";
            for (int i = 0; i < 30; i++) t += "═";
#endif
            return t;
        }() + "╗");
        std::string bottom = row(25);
        EXPECT_EQ(bottom.rfind("╚ F1 - Help ═", 0), 0u) << bottom;
        // The menu box at column 28, row 8: 9 items, 25 columns inside.
        EXPECT_EQ(row(8), "║" + std::string(26, ' ') + "┌" + [] {
            std::string t;
            for (int i = 0; i < 25; i++) t += "─";
            return t;
        }() + "┐" + std::string(25, ' ') + "║");
        EXPECT_EQ(row(9).substr(row(9).find("│") , 30).find("Load Album Information"), 4u) << row(9);
        EXPECT_NE(row(17).find("Quit"), std::string::npos);
        const ScreenAttrs &a = monoArg ? monoAttrs : colourAttrs;
        auto attrAt = [&](int x, int y) { return attrsAtFirstKey[(size_t)((y - 1) * 80 + x - 1)]; };
        EXPECT_EQ(attrAt(1, 1), a.windowAttr);
        EXPECT_EQ(attrAt(2, 2), a.windowAttr);
        EXPECT_EQ(attrAt(28, 8), a.menuAttr);
        EXPECT_EQ(attrAt(30, 9), a.menuSelectAttr); // bar on item 1
        EXPECT_EQ(attrAt(30, 10), a.menuAttr);      // "L" of item 2 is not its hot letter
        EXPECT_EQ(attrAt(31, 10), a.menuHotAttr);   // "o" of "Load Sample Database"
    }
}

std::string bottomAtFirstKey;
uint32_t farLeftAtFirstKey;
void CaptureFigure(int)
{
    if (!bottomAtFirstKey.empty()) return;
    std::string s = ConSnapshotText();
    size_t end = s.rfind('\n', s.size() - 2);
    bottomAtFirstKey = s.substr(end + 1);
    while (!bottomAtFirstKey.empty() && bottomAtFirstKey.back() == '\n') bottomAtFirstKey.pop_back();
    farLeftAtFirstKey = FarCoreLeft();
}

// Bytes free on the far heap while the menu shows its figure: the heap is
// emptied and a block taken first, under what the menu itself holds, so
// that exactly farLeft bytes (a multiple of 16) stay free above it.
void MenuWithFarLeft(uint32_t farLeft, const std::function<void()> &run)
{
    FarHeapReset(600);
    bottomAtFirstKey.clear();
    ConSetKeyObserver(CaptureFigure);
    run();
    uint32_t below = farLeftAtFirstKey - farLeft;
    FarHeapReset(600);
    ASSERT_NE(FarAlloc(below - 4), 0u);
    bottomAtFirstKey.clear();
    run();
    ConSetKeyObserver(nullptr);
    ASSERT_EQ(farLeftAtFirstKey, farLeft);
}

bool EndsWith(const std::string &s, const std::string &end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The figure rounds to whole thousands of bytes, half up: 200,496 is 200K
// and 200,512 (the next multiple of 16) 201K.
TEST_F(MainMenuTest, MemoryFigureAtTheEdges)
{
#ifdef SPW_CONVENTIONAL
    // One figure, the far heap, four wide.
    const struct {
        uint32_t far;
        const char *shown;
    } cases[] = {{64000, "═   64K ╝"}, {200496, "═  200K ╝"}, {200512, "═  201K ╝"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.far);
        MenuWithFarLeft(c.far, [&] {
            quitRequested = 0;
            Run({'q'});
        });
        EXPECT_TRUE(EndsWith(bottomAtFirstKey, c.shown)) << bottomAtFirstKey;
    }
#else
    // The far heap three wide, then the record store's extended memory
    // four wide (the store's count is set for the run).
    const struct {
        uint32_t far, xms;
        const char *shown;
    } cases[] = {{64000, 200496, "═  64K: 200K ╝"},
                 {200512, 64000, "═ 201K:  64K ╝"},
                 {200496, 200512, "═ 200K: 201K ╝"},
                 {64000, 1000000, "═  64K:1000K ╝"}};
    uint32_t used = xmsBytesUsed;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.far);
        MenuWithFarLeft(c.far, [&] {
            quitRequested = 0;
            xmsBytesUsed = xmsBytesTotal - c.xms;
            Run({'q'});
            xmsBytesUsed = used;
        });
        EXPECT_TRUE(EndsWith(bottomAtFirstKey, c.shown)) << bottomAtFirstKey;
    }
#endif
}

uint8_t barAttrAtFourthKey;
int keysRead;
void WatchBar(int)
{
    if (++keysRead == 4) barAttrAtFourthKey = ConCellAttr(30, 9);
}

TEST_F(MainMenuTest, EscReopensOnFirstItem)
{
    keysRead = 0;
    ConSetKeyObserver(WatchBar);
    Run({DOWN, DOWN, KEY_ESC_, 'q'});
    ConSetKeyObserver(nullptr);
    EXPECT_EQ(barAttrAtFourthKey, screenAttrs.menuSelectAttr); // the bar is back on item 1
    EXPECT_EQ(mainMenuItem, 9);
    EXPECT_TRUE(quitRequested);
}

TEST_F(MainMenuTest, QuitWithChangesAsksAndNEndsWithoutSaving)
{
    snprintf(config.musicFile, sizeof config.musicFile, "%s/X.MUS", dir.path().c_str());
    dbChanged = 1;
    Run({'q', 'n'});
    EXPECT_TRUE(quitRequested);
    struct stat st;
    EXPECT_NE(stat(config.musicFile, &st), 0);
}

TEST_F(MainMenuTest, FailedSaveOnQuitReturnsToTheMenu)
{
    // The music file's directory does not exist: the save fails.
    snprintf(config.musicFile, sizeof config.musicFile, "%s/missing/X.MUS", dir.path().c_str());
    dbChanged = 1;
    // Quit, Y, the error box, back in the menu; then Quit, N.
    Run({'q', 'y', ' ', 'q', 'n'});
    EXPECT_TRUE(quitRequested);
    EXPECT_TRUE(dbChanged);
}

std::string screenAtKey3;
int keysSeen;
void CaptureThird(int)
{
    if (++keysSeen == 2) screenAtKey3 = ConSnapshotText();
}

TEST_F(MainMenuTest, OutOfMemoryRefusesEverythingButQuit)
{
    FarFailAt(1);
    keysSeen = 0;
    ConSetKeyObserver(CaptureThird);
    Run({'s', ' ', 'q'});
    ConSetKeyObserver(nullptr);
    EXPECT_NE(screenAtKey3.find("Out of memory - all functions disabled except Quit"), std::string::npos)
        << screenAtKey3;
    EXPECT_TRUE(quitRequested);
}

} // namespace
