/*
 * These tests cover what the program does before its screen exists: how the argument vector
 * selects monochrome, and which memory settings stop the start. The argument test calls
 * MonoArgument directly, while the others run the real binary in a temporary directory with one
 * environment variable set and compare exit code, standard output and standard error exactly. A
 * malformed size gives status 2 and a line on standard error; a well-formed but too small extended
 * memory gives status 1 and a message on standard output.
 */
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
    // Monochrome needs exactly one argument that is "m", "M" or empty; "m" followed by "x" gives 0
    // because of the count.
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

// A memory size that is not a number in range ends the start before the
// screen (standard output stays empty) with one line naming the variable.
TEST(StartUp, BadMemorySizesEndTheStart)
{
    TempDir dir;
    const std::string xmsLine =
        "Spoolwise: SPOOLWS_XMS_KB must be a number of KB from 0 to 4000000, or empty for the default 16384.\n";
    const std::string farLine =
        "Spoolwise: SPOOLWS_FARHEAP_KB must be a number of KB from 0 to 4000000, or empty for the default 600.\n";
    struct Case {
        const char *env;
        const std::string *line;
    };
    // 4000001 is one past the limit, and a leading blank or plus sign is refused although strtol
    // would accept both.
    const Case cases[] = {
        {"SPOOLWS_XMS_KB=abc", &xmsLine},        {"SPOOLWS_XMS_KB=-5", &xmsLine},
        {"SPOOLWS_XMS_KB=99999999999", &xmsLine}, {"SPOOLWS_XMS_KB=4000001", &xmsLine},
        {"SPOOLWS_XMS_KB= 64", &xmsLine},         {"SPOOLWS_XMS_KB=+64", &xmsLine},
        {"SPOOLWS_XMS_KB=64k", &xmsLine},         {"SPOOLWS_FARHEAP_KB=abc", &farLine},
        {"SPOOLWS_FARHEAP_KB=-5", &farLine},      {"SPOOLWS_FARHEAP_KB=99999999999", &farLine},
        {"SPOOLWS_FARHEAP_KB=0x100", &farLine},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.env);
        RunResult r = RunProgram({SPW_BINARY}, {c.env}, dir.path());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, *c.line);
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
    // Both sizes are valid numbers, so they pass the range check and fail only when extended
    // memory is asked for.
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
