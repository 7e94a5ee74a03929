#include "shell/startup.h"

#include "support/run.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace {

TEST(StartUp, MonochromeArgument)
{
    struct Case {
        std::vector<const char *> args;
        int mono;
    };
    const Case cases[] = {
        {{"spoolws"}, 0},           {{"spoolws", "m"}, 1},    {{"spoolws", "M"}, 1},
        {{"spoolws", ""}, 1},       {{"spoolws", "mono"}, 0}, {{"spoolws", "-m"}, 0},
        {{"spoolws", "m", "x"}, 0}, {{"spoolws", "x"}, 0},
    };
    for (const Case &c : cases) {
        std::vector<char *> argv;
        for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
        EXPECT_EQ(MonoArgument((int)argv.size(), argv.data()), c.mono) << c.args.size() << " " << c.args.back();
    }
}

// The start-up failures write to the console before the screen is set up.
// (The conventional-memory edition never asks for extended memory.)
#ifndef SPW_CONVENTIONAL
TEST(StartUp, NoUsableExtendedMemory)
{
    TempDir dir;
    const char *expected = "Cannot access extended memory.  Install HIMEM.SYS or run Spoolwise\r\n"
                           "under Microsoft Windows.";
    for (const char *kb : {"SPOOLWS_XMS_KB=0", "SPOOLWS_XMS_KB=63"}) {
        SCOPED_TRACE(kb);
        RunResult r = RunProgram({SPW_BINARY}, {kb}, dir.path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.err, "");
    }
}

#endif

} // namespace
