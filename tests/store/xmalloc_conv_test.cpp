// The record store on the far heap, its fatal exits and the start-up
// memory test of the conventional-memory edition.
#ifdef SPW_CONVENTIONAL

#include "storetest.h"

#include "db/db.h"
#include "platform/assert.h"
#include "platform/console.h"
#include "shell/mainmenu.h"
#include "shell/startup.h"
#include "support/run.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

// An empty heap of kb KB, no extended memory.
void FreshHeap(uint32_t kb)
{
    XShutdown();
    FarHeapReset(kb);
    XmsDrvSetup(0);
    ASSERT_EQ(XInit(), 1);
}

TEST(FarStore, HandlesAreStableAndWritesNeedNoDirty)
{
    FreshHeap(600);
    XHandle a = XAlloc(200), b = XAlloc(10);
    ASSERT_TRUE(XVerify(a));
    ASSERT_TRUE(XVerify(b));
    EXPECT_NE(a.h, b.h);
    uint8_t *pa = XLock(a);
    memset(pa, 'a', 200);  // the whole 200 bytes are the record's
    XUnlock(pa);
    uint8_t *pb = XLock(b);
    memset(pb, 'b', 10);
    XUnlock(pb);
    EXPECT_EQ(XLock(a), pa);  // same address every time
    EXPECT_EQ(XLock(a)[199], 'a');
    EXPECT_EQ(XLock(b)[0], 'b');

    // A size above 32767 is taken as unsigned.
    XHandle big = XAlloc((int16_t)40000);
    uint8_t *pbig = XLock(big);
    pbig[39999] = 7;
    EXPECT_EQ(XLock(big)[39999], 7);
    EXPECT_EQ(XLock(a)[0], 'a');
}

TEST(FarStore, MemoryLeftCountsOnlyTheTopOfTheHeap)
{
    FreshHeap(600);
    const uint32_t start = XMemLeft();
    EXPECT_EQ(start, 600u * 1024);
    XHandle a = XAlloc(200);
    const uint32_t afterA = XMemLeft();
    EXPECT_LE(afterA + 200, start);
    XHandle b = XAlloc(50);
    const uint32_t afterB = XMemLeft();
    EXPECT_LE(afterB + 50, afterA);

    // A hole below the top is not counted, but it is reused.
    XFree(a);
    EXPECT_EQ(XMemLeft(), afterB);
    XHandle c = XAlloc(200);
    EXPECT_EQ(XMemLeft(), afterB);
    XFree(c);
    XFree(b);
    EXPECT_EQ(XMemLeft(), start);
    EXPECT_EQ(FarBlocksInUse(), 0u);
}

TEST(FarStore, ShutdownKeepsTheRecords)
{
    FreshHeap(600);
    XHandle a = XAlloc(20);
    XLock(a)[0] = 42;
    XShutdown();
    EXPECT_EQ(FarBlocksInUse(), 1u);
    EXPECT_EQ(XLock(a)[0], 42);
}

TEST(FarStoreDeath, FailedAllocationReportsAndStops)
{
    FreshHeap(600);
    XAlloc(100);
    const uint32_t left = XMemLeft();
    std::string path = OutPath("spw_conv_xalloc");
    const char *out = path.c_str();
    EXPECT_EXIT(
        {
            freopen(out, "w", stdout);
            FarFailAt(1);
            XAlloc(200);
        },
        ::testing::ExitedWithCode(3), AssertText("xh.h", "xmalloc", 238));
    EXPECT_EQ(ReadFile(out), "Out of memory.  sz = 200, XMemLeft = " + std::to_string(left) + "\n");

    // A heap too small for the block fails the same way.
    FreshHeap(1);
    EXPECT_EXIT(
        {
            freopen(out, "w", stdout);
            XAlloc(2000);
        },
        ::testing::ExitedWithCode(3), AssertText("xh.h", "xmalloc", 238));
    EXPECT_EQ(ReadFile(out), "Out of memory.  sz = 2000, XMemLeft = 1024\n");
    unlink(out);

    EXPECT_EXIT(XFree({0}), ::testing::ExitedWithCode(3), AssertText("xh.h", "xmalloc", 250));
    EXPECT_EXIT(XLock({0}), ::testing::ExitedWithCode(3), AssertText("xh.h", "xmalloc", 270));
    // A handle the heap never gave out is caught, not followed.
    EXPECT_EXIT(XLock({12345}), ::testing::ExitedWithCode(3), AssertText("handle in use", "farheap", 120));
}

TEST(FarStoreDeath, OutOfMemoryWritesItsLineAndExitsWithOne)
{
    FreshHeap(600);
    XHandle a = XAlloc(10);
    (void)a;
    std::string path = OutPath("spw_conv_oom");
    const char *out = path.c_str();
    EXPECT_EXIT(
        {
            freopen(out, "w", stdout);
            OutOfMemory("help", 123);
        },
        ::testing::ExitedWithCode(1), "^$");
    EXPECT_EQ(ReadFile(out), "\nOut of memory in file help line 123!");
    unlink(out);
}

// Start-up with the free heap set to bytes: runs the program on the
// virtual screen, quitting from the main menu.
void StartWithFree(uint32_t bytes)
{
    FarHeapReset(63);  // 64512 bytes
    uint32_t take = 64512 - bytes;  // whole 16-byte paragraphs, one of them the header
    if (take) FarAlloc(take - 4);
    if (FarCoreLeft() != bytes) _exit(9);
    ConUseVirtual();
    ConScriptKeys({'q'});
    char prog[] = "spoolws";
    char *argv[] = {prog, nullptr};
    SpoolwiseMain(1, argv);
}

TEST(FarStoreDeath, StartUpNeeds64000Bytes)
{
    TempDir dir;
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_EXIT(StartWithFree(64000), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(StartWithFree(64000 - 16), ::testing::ExitedWithCode(1), "");
    ASSERT_EQ(chdir(here), 0);

    // The message comes before the screen is set up; extended memory is
    // never asked for.
    for (const char *env : {"SPOOLWS_FARHEAP_KB=62", "SPOOLWS_FARHEAP_KB=0"}) {
        RunResult r = RunProgram({SPW_BINARY}, {env, "SPOOLWS_XMS_KB=0"}, dir.path());
        EXPECT_EQ(r.exitCode, 1) << env;
        EXPECT_EQ(r.out, "Not enough memory available to run Spoolwise\n") << env;
        EXPECT_EQ(r.err, "") << env;
    }
}

}  // namespace

#endif
